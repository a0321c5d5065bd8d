#pragma once

class Form1;

// "Start Converting": every row of the list, first to last, becomes "<name>.aif" by one run of
// the converter, beside its source or in the chosen folder.
void PushButton2_Click(Form1& form);
