#pragma once
// The game program's entry: the command line, the start-up order, the host loop and the exit status.

#include "src/core/exit_status.h"

// The whole program; `main` returns what this returns.
int kesh_native_main(int argc, char **argv);
