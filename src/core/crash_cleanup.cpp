// The step the fatal-signal handler runs after its report, kept apart from the handler so that the code
// which sets it links none of the reports.
#include "src/core/crash_report.h"

namespace {
void (*volatile s_cleanup)() = nullptr;
}  // namespace

void kesh_native_crash_set_cleanup(void (*cleanup)()) { s_cleanup = cleanup; }

void kesh_native_crash_run_cleanup() {
    if (void (*cleanup)() = s_cleanup) {
        cleanup();
    }
}
