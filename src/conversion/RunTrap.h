#pragma once

#include "shell/ErrorTrap.h"

// The error trap of a run's statements: they belong to the handler of "Start Converting", whose
// name and line labels the "Application Error" box shows.
inline ErrorTrap RunTrap() {
    return ErrorTrap(TrapId::form1("PushButton2_Click"));
}
