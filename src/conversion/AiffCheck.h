#pragma once

#include <QString>

// Why a file is not a whole AIFF file, or the empty text when it is one: it must begin with a
// FORM chunk of type AIFF or AIFC whose size describes the whole file, its chunks must fit in
// it, and it must hold a COMM chunk and a sound data chunk with every sample frame that COMM
// announces. A result over 4 GB cannot be described by the 32-bit FORM size and is refused.
QString AiffProblem(const QString& path);
