#pragma once
// Where this run's report files go (the report prefix), and the crash report written when a fatal
// signal ends the program.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>

// Computes the report prefix and paths and installs the fatal-signal handlers; called first thing.
void kesh_native_diagnostics_start();
// The game globals the crash report shows (null pointers: the game has not started).
void kesh_native_diagnostics_watch_state(uint32_t *game_state, uint16_t *land, void *field_scene);

// The report prefix of a run that started at `start` and keeps its reports in `logs`: "game-" and the start
// time in UTC, with "-02", "-03" ... after it when runs that started in the same second took the names before.
// The prefix is taken by creating its (empty) system report. False, with an empty prefix, when none is left.
bool kesh_native_claim_report_prefix(const char *logs, std::time_t start, char *prefix, size_t size);

// This run's report paths; empty when there is no report prefix.
const char *kesh_native_diagnostics_report_prefix();
const char *kesh_native_diagnostics_crash_report_path();
const char *kesh_native_diagnostics_system_report_path();

// Writes the crash report for `signal` to `fd` as the handler does (`info` and `context` may be
// null). Async-signal-safe.
void kesh_native_crash_report_write(int fd, int signal, const siginfo_t *info, const void *context);
// The session's end reason for a fatal signal: "signal " and two decimal digits (10 bytes).
void kesh_native_crash_session_reason(int signal, char reason[10]);
// A step the fatal-signal handler runs after the report, before the signal ends the program (one; null for
// none): it must be async-signal-safe. The handler runs it through kesh_native_crash_run_cleanup.
void kesh_native_crash_set_cleanup(void (*cleanup)());
void kesh_native_crash_run_cleanup();
