#pragma once

class Form1;

// "Add WAV File(s)": the files picked in the file dialog become rows, in the dialog's order.
void AddFilesByDialog(Form1& form);
