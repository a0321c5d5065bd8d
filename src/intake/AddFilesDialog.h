#pragma once

class FileList;
class QWidget;

// "Add WAV File(s)": the files picked in the file dialog become rows, in the dialog's order.
void AddFilesByDialog(FileList& list, QWidget* owner);
