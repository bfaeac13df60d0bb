#pragma once
// The game program's entry: the command line, the start-up order, the host loop and the exit status.

// The whole program; `main` returns what this returns.
int kesh_native_main(int argc, char **argv);

// How a final game status leaves the process: its exit status and the session's end reason.
struct KeshNativeExit {
    int exit_status;
    const char *reason;
};
KeshNativeExit kesh_native_exit_for_status(int status);
