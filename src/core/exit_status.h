#pragma once
// How a final game status leaves the process, in one table: its exit status and the session's end reason.
// Stops that arrive as a process exit status (from the console layer) map back through the same table.

// The exit status and the end reason of a final game status; any status the table lacks is an error.
struct KeshNativeExit {
    int exit_status;
    const char *reason;
};
KeshNativeExit kesh_native_exit_for_status(int status);

// The final game status that a process exit status stands for; any exit status the table lacks is an error.
int kesh_native_status_for_exit(int exit_status);

// Ends the process at once with the exit status of a final game status, where there is no run to unwind.
[[noreturn]] void kesh_native_exit_now(int status);
