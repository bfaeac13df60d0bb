// Any resident executable file: the header checks, and the image decoded as the resident unit. The first
// input byte says whether the rest is the file as it is or padded with zeros to a header and a whole image
// (so that short inputs reach the decode). The decode runs leniently: a strict load stops the game at the
// first word that names nothing, which is its documented answer. No memory fault may happen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/core/unit.h"

// Only a streamed overlay that falls short stops the game, and none is streamed here.
void kesh_native_game_stop(int) { std::abort(); }

namespace {

constexpr size_t kHeaderBytes = 2048;
constexpr size_t kImageBytes = 0x2F000;

// A folder of its own for the run, removed at exit. Plain arrays: they outlive every exit handler.
char s_root[64];
char s_file[96];

const char *disc_root() {
    if (s_root[0] == '\0') {
        std::snprintf(s_root, sizeof s_root, "/tmp/kesh-resident-fuzz-XXXXXX");
        if (mkdtemp(s_root) == nullptr) std::abort();
        std::snprintf(s_file, sizeof s_file, "%s/SLPS_033.82", s_root);
        std::atexit([] {
            std::remove(s_file);
            std::remove(s_root);
        });
    }
    return s_root;
}

void write_resident(const uint8_t *data, size_t size) {
    std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) != 0 && file.size() < kHeaderBytes + kImageBytes) {
        file.resize(kHeaderBytes + kImageBytes, 0);
    }
    disc_root();
    std::FILE *out = std::fopen(s_file, "wb");
    if (out == nullptr) std::abort();
    if (!file.empty() && std::fwrite(file.data(), 1, file.size(), out) != file.size()) std::abort();
    std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    write_resident(data, size);
    kesh_native_resident_forget_for_test();
    kesh_unit_decode_lenient([](const void *, void *) { kesh_native_load_resident(disc_root()); }, nullptr,
                             nullptr);
    return 0;
}
