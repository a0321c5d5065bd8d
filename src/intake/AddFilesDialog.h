#pragma once

class IntakeQueue;
class QWidget;

// "Add WAV File(s)": the files picked in the file dialog become rows, in the dialog's order,
// behind any walk asked for before.
void AddFilesByDialog(IntakeQueue& queue, QWidget* owner);
