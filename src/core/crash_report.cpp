#include "src/core/crash_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include "src/core/build_identity.h"
#include "src/core/diag.h"
#include "src/core/replace_file.h"
#include "src/core/session_record.h"
#include "src/core/user_folder.h"

// The handler runs on a possibly broken heap, maybe in the middle of a malloc: everything it does is
// a direct write of fixed texts and numbers formatted here by hand into static or stack buffers.

namespace {

constexpr size_t kPrefixBytes = 4096;
constexpr size_t kLogsFolderBytes = 4064;
constexpr size_t kReportPathBytes = 4128;
constexpr int kMaxFrames = 64;
// Runs started in one second that each get reports of their own.
constexpr int kRunsInOneSecond = 99;

char s_prefix[kPrefixBytes];
char s_crash_path[kReportPathBytes];
char s_system_path[kReportPathBytes];
char s_handler_crash_path[kReportPathBytes];  // the handler's own copy
uintptr_t s_image_base = 0;
alignas(16) char s_alternate_stack[65536];
volatile sig_atomic_t s_crashing = 0;

const uint32_t *s_game_state = nullptr;
const uint16_t *s_land = nullptr;
const void *s_field_scene = nullptr;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct SignalName {
    int signal;
    const char *name;
};
constexpr SignalName kSignalNames[] = {
    {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGSEGV, "SIGSEGV"},
};

// Game states by number; null where a number has no name.
constexpr const char *kGameStateNames[] = {
    "field",        "world map",  "title",           "name entry",      "return to title",       "world select",
    nullptr,        "load menu",  "intro movie",     "attract movie 1", "attract movies 2 to 4",
};

#if defined(__x86_64__)
struct RegisterRow {
    const char *name;
    int index;
};
constexpr RegisterRow kRegisters[] = {
    {"  rip", REG_RIP}, {"  rsp", REG_RSP}, {"  rbp", REG_RBP}, {"  rax", REG_RAX}, {"  rbx", REG_RBX},
    {"  rcx", REG_RCX}, {"  rdx", REG_RDX}, {"  rsi", REG_RSI}, {"  rdi", REG_RDI}, {"  r8", REG_R8},
    {"  r9", REG_R9},   {"  r10", REG_R10}, {"  r11", REG_R11}, {"  r12", REG_R12}, {"  r13", REG_R13},
    {"  r14", REG_R14}, {"  r15", REG_R15},
};
#endif

// One piece, whole; a report that cannot be written has no one to tell.
void put(int fd, const char *text, size_t bytes) { kesh_native_write_all(fd, text, bytes); }

void put(int fd, const char *text) { put(fd, text, std::strlen(text)); }

void put_hex(int fd, uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char text[18] = {'0', 'x'};
    for (int i = 0; i < 16; ++i) {
        text[17 - i] = kDigits[(value >> (4 * i)) & 0xF];
    }
    put(fd, text, sizeof text);
}

void put_decimal(int fd, int64_t value) {
    char text[21];
    size_t at = sizeof text;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        text[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        text[--at] = '-';
    }
    put(fd, text + at, sizeof text - at);
}

void put_field(int fd, const char *name, uint64_t value) {
    put(fd, name);
    put(fd, ": ");
    put_hex(fd, value);
    put(fd, "\n");
}

const char *signal_name(int signal) {
    for (const SignalName &row : kSignalNames) {
        if (row.signal == signal) {
            return row.name;
        }
    }
    return "signal";
}

const char *game_state_name(uint32_t state) {
    const size_t count = sizeof kGameStateNames / sizeof kGameStateNames[0];
    return state < count && kGameStateNames[state] != nullptr ? kGameStateNames[state] : "other";
}

void put_game(int fd) {
    put(fd, "\ngame\n");
    if (s_game_state == nullptr) {
        put(fd, "  not started\n");
        return;
    }
    const uint32_t state = *s_game_state;
    put(fd, "  state: ");
    put_decimal(fd, state);
    put(fd, " (");
    put(fd, game_state_name(state));
    put(fd, ")\n  land: ");
    put_decimal(fd, s_land != nullptr ? *s_land : 0);
    uint32_t scene = 0;
    if (s_field_scene != nullptr) {
        std::memcpy(&scene, s_field_scene, sizeof scene);
    }
    put(fd, "\n  field scene: ");
    put_hex(fd, scene);
    put(fd, "\n");
}

// A fresh file that nothing else can point the write at: an earlier report or a symbolic link in
// its place (the logs folder may be shared) is removed first, and the new file is created, never
// opened through a link.
int open_fresh(const char *path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path, kFlags, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(path) == 0) {
        fd = ::open(path, kFlags, 0600);
    }
    return fd;
}

void on_fatal_signal(int signal, siginfo_t *info, void *context) {
    if (!s_crashing) {
        s_crashing = 1;
        if (s_handler_crash_path[0] != '\0') {
            const int fd = open_fresh(s_handler_crash_path);
            if (fd >= 0) {
                kesh_native_crash_report_write(fd, signal, info, context);
                ::close(fd);
            }
        }
        char reason[10];
        kesh_native_crash_session_reason(signal, reason);
        kesh_native_session_crashed(reason);
        kesh_native_crash_run_cleanup();
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

// Anything inside the program's own image gives its base.
void image_anchor() {}

void install_handlers() {
    std::memcpy(s_handler_crash_path, s_crash_path, sizeof s_handler_crash_path);
    // The first backtrace loads the unwinder; doing it now keeps that out of the handler.
    void *frame[1];
    backtrace(frame, 1);
    Dl_info image = {};
    if (dladdr(reinterpret_cast<void *>(&image_anchor), &image) != 0) {
        s_image_base = reinterpret_cast<uintptr_t>(image.dli_fbase);
    }
    stack_t alternate = {};
    alternate.ss_sp = s_alternate_stack;
    alternate.ss_size = sizeof s_alternate_stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) {
        sigaction(signal, &action, nullptr);
    }
}

bool compute_prefix() {
    s_prefix[0] = '\0';
    if (const char *env = std::getenv("KESH_REPORT_PREFIX"); env != nullptr && env[0] != '\0') {
        const size_t length = std::strlen(env);
        if (length >= sizeof s_prefix) {
            return false;
        }
        std::memcpy(s_prefix, env, length + 1);
        return true;
    }
    char logs[kLogsFolderBytes];
    if (kesh_native_user_folder(KESH_NATIVE_USER_DATA, "logs", logs, sizeof logs) != 0 ||
        !kesh_native_make_folders(logs)) {
        return false;
    }
    return kesh_native_claim_report_prefix(logs, std::time(nullptr), s_prefix, sizeof s_prefix);
}

}  // namespace

void kesh_native_diagnostics_start() {
    s_crash_path[0] = '\0';
    s_system_path[0] = '\0';
    if (compute_prefix()) {
        std::snprintf(s_crash_path, sizeof s_crash_path, "%s-crash.txt", s_prefix);
        std::snprintf(s_system_path, sizeof s_system_path, "%s-system.txt", s_prefix);
    } else {
        kesh_native_diag("No folder for crash reports, so a crash won't leave one.");
    }
    // Installed even without a report file: the session recorder must still hear of the crash.
    install_handlers();
}

void kesh_native_diagnostics_watch_state(uint32_t *game_state, uint16_t *land, void *field_scene) {
    s_game_state = game_state;
    s_land = land;
    s_field_scene = field_scene;
}

const char *kesh_native_diagnostics_report_prefix() { return s_prefix; }
const char *kesh_native_diagnostics_crash_report_path() { return s_crash_path; }
const char *kesh_native_diagnostics_system_report_path() { return s_system_path; }

void kesh_native_crash_session_reason(int signal, char reason[10]) {
    std::memcpy(reason, "signal ", 7);
    reason[7] = static_cast<char>('0' + (signal / 10) % 10);
    reason[8] = static_cast<char>('0' + signal % 10);
    reason[9] = '\0';
}

void kesh_native_crash_report_write(int fd, int signal, const siginfo_t *info, const void *context) {
    put(fd, "Selvane Native crash report\n\nbuild: ");
    put(fd, kesh_build_revision);
    if (kesh_build_local_changes) {
        put(fd, " (with local changes)");
    }
    put(fd, ", ");
    put(fd, kesh_build_type);
    put(fd, "\ncrash: ");
    put(fd, signal_name(signal));
    put(fd, "\n");
    put_field(fd, "image base", s_image_base);
    put(fd, "signal: ");
    put_decimal(fd, signal);
    put(fd, "\ncode: ");
    put_decimal(fd, info != nullptr ? info->si_code : 0);
    put(fd, "\n");
    put_field(fd, "fault address", info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);

    put(fd, "\nregisters\n");
#if defined(__x86_64__)
    const auto *interrupted = static_cast<const ucontext_t *>(context);
    for (const RegisterRow &row : kRegisters) {
        put_field(fd, row.name,
                  interrupted != nullptr ? static_cast<uint64_t>(interrupted->uc_mcontext.gregs[row.index]) : 0);
    }
#else
    (void)context;
#endif

    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    put(fd, "\nbacktrace (address, then offset into the game's image)\n");
    for (int i = 0; i < count; ++i) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
        put(fd, "  #");
        put_decimal(fd, i);
        put(fd, " ");
        put_hex(fd, address);
        put(fd, " +");
        put_hex(fd, address - s_image_base);
        put(fd, "\n");
    }
    put(fd, "\nsymbols\n");
    backtrace_symbols_fd(frames, count, fd);

    put_game(fd);
}

bool kesh_native_claim_report_prefix(const char *logs, std::time_t start, char *prefix, size_t size) {
    std::tm utc = {};
    char stamp[32];
    if (gmtime_r(&start, &utc) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc) == 0) {
        return false;
    }
    // Two digits, so that the names of one second still sort in the order the runs started.
    for (int run = 1; run <= kRunsInOneSecond; ++run) {
        const int n = run == 1 ? std::snprintf(prefix, size, "%s/game-%s", logs, stamp)
                               : std::snprintf(prefix, size, "%s/game-%s-%02d", logs, stamp, run);
        char system_path[kReportPathBytes];
        if (n < 0 || static_cast<size_t>(n) >= size ||
            std::snprintf(system_path, sizeof system_path, "%s-system.txt", prefix) >= static_cast<int>(sizeof system_path)) {
            break;
        }
        // Taking the system report's name is what makes the prefix this run's: another run that started in the
        // same second finds it taken and goes on to the next number.
        const int fd = ::open(system_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    prefix[0] = '\0';
    return false;
}
