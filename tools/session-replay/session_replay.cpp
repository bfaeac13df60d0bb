// session-replay [--disc DIR] SESSION
//
// Replays a recorded session (the folder the game wrote while KESH_RECORD was set) in the game program, on
// the virtual video and audio clocks. The disc is the recording's disc folder unless --disc names another;
// its files must have the sizes the recording names. The memory cards are copies of the recording's, in a
// temporary folder removed at the end: nothing is written into the recording.
//
// Standard output: "frame N HASH" at every present, then "audio FRAMES HASH" over every sound frame
// produced, then "result running|consumed|diverged". Hashes are 64-bit FNV-1a in hexadecimal. The exit
// status is the replay's: 2 for a divergence or a recording that cannot be replayed here, 1 for input left
// over, else the game's own. --help (or -h) prints the usage and ends with 2, any other option with 64.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/core/common/json.h"
#include "psrt/audio.h"
#include "psrt/platform.h"
#include "psrt/video_memory.h"
#include "src/core/diag.h"
#include "src/core/session_replay.h"
#include "src/core/startup.h"

namespace {

namespace fs = std::filesystem;
using Json = kesh::launcher::Json;

constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
// A recording that cannot be replayed here ends as a divergence would.
constexpr int kRefused = 2;

uint64_t mixed(uint64_t hash, const uint8_t *bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

uint64_t s_frames = 0;
uint64_t s_audio_hash = kFnvBasis;
uint64_t s_audio_frames = 0;
fs::path s_card_root;

void on_present() {
    int w = 0;
    int h = 0;
    uint8_t *dump = Psrt_VideoAllocVramDump(&w, &h);
    const uint64_t hash = dump != nullptr ? mixed(kFnvBasis, dump, static_cast<size_t>(w) * h * 3) : 0;
    std::free(dump);
    std::printf("frame %" PRIu64 " %016" PRIx64 "\n", s_frames++, hash);
}

void on_audio(const int16_t *frames, int count) {
    // Little-endian sample bytes, whatever the host's order.
    for (int i = 0; i < count * 2; ++i) {
        const auto sample = static_cast<uint16_t>(frames[i]);
        const uint8_t bytes[2] = {static_cast<uint8_t>(sample), static_cast<uint8_t>(sample >> 8)};
        s_audio_hash = mixed(s_audio_hash, bytes, 2);
    }
    s_audio_frames += static_cast<uint64_t>(count);
}

// Runs before the replay's own exit handler, which may end the process at once.
void at_exit() {
    static const char *const kResults[] = {"running", "consumed", "diverged"};
    const int state = kesh_native_session_replay_state();
    std::printf("audio %" PRIu64 " %016" PRIx64 "\n", s_audio_frames, s_audio_hash);
    std::printf("result %s\n", state >= 0 && state <= 2 ? kResults[state] : "running");
    std::fflush(stdout);
    if (!s_card_root.empty()) {
        std::error_code ignored;
        fs::remove_all(s_card_root, ignored);
    }
}

constexpr char kUsage[] = "usage: session-replay [--disc DIR] SESSION\n";

int usage(const char *why) {
    std::fprintf(stderr, "session-replay: %s\n%s", why, kUsage);
    return 64;
}

// Asked for, the usage is the answer, and ends as the game's own usage line does.
int help() {
    std::fputs(kUsage, stderr);
    return 2;
}

std::optional<std::string> read_text(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The size the disc's file has, -1 when it is missing, as the recorder measured it.
int64_t disc_file_size(const fs::path &disc, const std::string &name) {
    struct stat st {};
    if (::stat((disc / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

// The disc must be the one recorded: the files the recording measured have the same sizes.
bool disc_matches(const Json &manifest, const fs::path &disc) {
    const Json *sizes = manifest.find("disc_sizes");
    if (sizes == nullptr || sizes->type() != Json::Type::Object) {
        kesh_native_diag("replay: the recording's manifest names no disc file sizes");
        return false;
    }
    for (const auto &[name, recorded] : sizes->as_object()) {
        const int64_t want = recorded.as_int(-2);
        const int64_t have = disc_file_size(disc, name);
        if (want != have) {
            kesh_native_diag("replay: the recording was made with %s of %" PRId64 " bytes; %s has %" PRId64,
                             name.c_str(), want, disc.c_str(), have);
            return false;
        }
    }
    return true;
}

// Copies the recording's card slots into a new temporary card root.
bool copy_cards(const fs::path &session) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kesh-replay-cards-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        kesh_native_diag("replay: no temporary card folder: %s", std::strerror(errno));
        return false;
    }
    s_card_root = name.data();
    std::error_code error;
    for (const char *slot : {"slot0", "slot1"}) {
        fs::create_directories(s_card_root / slot, error);
        const fs::path from = session / "card" / slot;
        std::error_code absent;
        if (!error && fs::is_directory(from, absent)) {
            fs::copy(from, s_card_root / slot, fs::copy_options::recursive, error);
        }
        if (error) {
            kesh_native_diag("replay: could not copy the recording's card %s: %s", slot, error.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    // A line a frame as it comes, so that whoever reads the output sees how far a replay has gone.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string disc_arg;
    std::string session_arg;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return help();
        }
        if (std::strcmp(argv[i], "--disc") == 0 && i + 1 < argc) {
            disc_arg = argv[++i];
        } else if (argv[i][0] == '-' || !session_arg.empty()) {
            return usage("unknown argument");
        } else {
            session_arg = argv[i];
        }
    }
    if (session_arg.empty()) {
        return usage("no session folder");
    }
    const fs::path session = session_arg;
    const fs::path inputs = session / "inputs.bin";

    const std::optional<std::string> text = read_text(session / "manifest.json");
    std::optional<Json> manifest;
    if (text.has_value()) {
        manifest = Json::parse(*text);
    }
    if (!manifest.has_value() || manifest->type() != Json::Type::Object) {
        kesh_native_diag("replay: %s has no readable manifest.json", session.c_str());
        return kRefused;
    }
    const Json *recorded_root = manifest->find("disc_root");
    std::string disc_root = disc_arg;
    if (disc_root.empty() && recorded_root != nullptr && recorded_root->type() == Json::Type::String) {
        disc_root = recorded_root->as_string();
    }
    // Without a disc folder the game reads "disc" in the working folder; the recorder measured the
    // working folder itself.
    if (!disc_matches(*manifest, disc_root.empty() ? fs::path(".") : fs::path(disc_root))) {
        return kRefused;
    }
    if (!copy_cards(session)) {
        std::error_code ignored;
        fs::remove_all(s_card_root, ignored);
        return kRefused;
    }
    ::setenv("KESH_CARD_ROOT", s_card_root.c_str(), 1);
    ::unsetenv("KESH_RECORD");
    ::unsetenv("KESH_SESSION_REPLAY");

    Psrt_AudioSetVirtualClock(1);
    Psrt_AudioSetVirtualFrameTap(on_audio);
    Psrt_OverlayFrameCB(on_present);
    if (kesh_native_session_replay_start(inputs.c_str()) != 0) {
        kesh_native_diag("replay: %s cannot be replayed", inputs.c_str());
        std::error_code ignored;
        fs::remove_all(s_card_root, ignored);
        return kRefused;
    }
    std::atexit(at_exit);

    std::string program = argv[0];
    std::vector<char *> game_args = {program.data()};
    if (!disc_root.empty()) {
        game_args.push_back(disc_root.data());
    }
    const int status = kesh_native_main(static_cast<int>(game_args.size()), game_args.data());
    return status;
}
