// Any bytes as a disc field map and as the remastered edition's map pack and page archive: the map
// replacement either keeps the disc map and its size or puts a tagged map that fits the room in its place,
// and the field's map hooks, tile hooks and geometry questions that follow end without reading or writing
// outside their buffers. And any primitive words through the face filter over a video-memory shadow filled
// from the input: it draws nothing or consumes what it was given.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/core/arena.h"
#include "src/gpu/hd_renderer.h"
#include "src/remaster/disc_hook.h"
#include "src/remaster/hd_backgrounds.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/vram_shadow.h"

// The disc layer's mods patch, with no mods.
int kesh_native_mods_file_load(const char *, uint8_t *, int32_t) { return 0; }

namespace {

constexpr int32_t kTestMap = 180;  // MAP/MAP0/TEST.MPD
constexpr size_t kRoom = 2 * 1024 * 1024 - 16;
uint8_t *const kMapPlace = kesh_native_arena_place(0x80180000);

const uint8_t *s_pack = nullptr;
size_t s_pack_size = 0;

// Every remaster file is the pack part of the input.
void *read_input(void *, const char *, size_t *size) {
    void *copy = std::malloc(s_pack_size == 0 ? 1 : s_pack_size);
    if (copy != nullptr && s_pack_size != 0) {
        std::memcpy(copy, s_pack, s_pack_size);
    }
    *size = s_pack_size;
    return copy;
}
int exists(void *, const char *) { return 1; }
int is_folder(void *, const char *) { return 0; }
const KeshRemasterFilesProvider kInput{read_input, exists, is_folder, nullptr};

// An HD provider that takes everything and draws nothing.
int create(void *, int, int, int, int) { return 0; }
int upload(void *, int, int, int, int, int, int, const void *) { return 0; }
void mipmaps(void *, int) {}
void release(void *, int) {}
void quad(void *, const int16_t *, const uint16_t *, uint32_t, int, int, int) {}
const KeshHdRendererProvider kProvider{create, upload, mipmaps, release, quad, nullptr};

void require(bool holds) {
    if (!holds) std::abort();
}

struct Reader {
    const uint8_t *p;
    size_t n;
    uint32_t take(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v = v << 8 | (n > 0 ? *p : 0);
            if (n > 0) ++p, --n;
        }
        return v;
    }
};

void maps(const uint8_t *disc, size_t disc_size, const uint16_t *lookup) {
    std::memcpy(kMapPlace, disc, disc_size);
    // No tag of an earlier input's map right after this one.
    std::memset(kMapPlace + disc_size, 0, 8);
    const auto size = static_cast<int32_t>(disc_size);
    const int32_t result = replace_map(kTestMap, kMapPlace, size, kRoom);
    if (result != size || std::memcmp(kMapPlace, "SKmapDat", 8) == 0) {
        require(result >= 8 && static_cast<size_t>(result) <= kRoom && std::memcmp(kMapPlace, "SKmapDat", 8) == 0);
    }
    kesh_remaster_map_ready(lookup);
    // Descriptors anywhere in and around the map, as records of their own.
    static uint8_t records[64][16];
    for (int i = 0; i < 64; ++i) {
        const int64_t offset = static_cast<int64_t>(i) * (result + 8) / 32 - 4;
        kesh_remaster_tile_record(kMapPlace + offset, records[i]);
    }
    kesh_remaster_tile_copied(records[0], records[63]);
    for (auto &record : records) {
        uint32_t words[9] = {0x7C808080, 0, 0, 0, 0, 0, 0, 0, 0};
        kesh_remaster_tile(words, record);
    }
    int left = 0, right = 0;
    for (int width : {320, 400, -1}) {
        kesh_remaster_room_extent(width, 240, &left, &right);
        kesh_remaster_layer_shift(0x88, 1000, width, 240);
    }
    // The next load starts afresh.
    kesh_remaster_map_ready(nullptr);
}

void faces(Reader &in) {
    const int x = static_cast<int>(in.take(2));
    const int y = static_cast<int>(in.take(2));
    const int w = 1 + static_cast<int>(in.take(1) % 64);
    const int h = 1 + static_cast<int>(in.take(1) % 64);
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (uint16_t &p : pixels) p = static_cast<uint16_t>(in.take(2));
    kesh_gpu_image_loaded(x, y, w, h, pixels.data());
    kesh_gpu_image_moved(static_cast<int>(in.take(2)), static_cast<int>(in.take(2)), w, h, x, y);
    uint32_t words[9];
    for (uint32_t &word : words) word = in.take(4);
    const int count = static_cast<int>(in.take(1) % 10);
    const int consumed = kesh_gpu_prim_filter(words, count, in.take(2) & 0x1FF);
    require(consumed == 0 || ((consumed == 4 || consumed == 9) && consumed <= count));
    int bounds[4];
    kesh_remaster_vram_bounds(static_cast<int>(in.take(2)), static_cast<int>(in.take(2)), static_cast<int>(in.take(1)),
                              static_cast<int>(in.take(1)), static_cast<int>(in.take(1)), static_cast<int>(in.take(1)),
                              bounds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool s_ready = false;
    if (!s_ready) {
        s_ready = true;
        kesh_hd_use_renderer_provider(&kProvider);
        kesh_remaster_use_files_provider(&kInput);
        kesh_remaster_set_found("/remaster");
        kesh_remaster_ui_initialize();
    }
    Reader in{data, size};
    // The disc map's length, then the map; a lookup of 32 colours or none; the rest is the pack.
    const size_t disc_size = std::min<size_t>(1 + in.take(2), in.n);
    const uint8_t *disc = in.p;
    in.p += disc_size;
    in.n -= disc_size;
    uint16_t lookup[32];
    const bool has_lookup = (in.take(1) & 1) != 0;
    for (uint16_t &c : lookup) c = static_cast<uint16_t>(in.take(2));
    s_pack = in.p;
    s_pack_size = in.n;
    if (disc_size > 0) {
        maps(disc, disc_size, has_lookup ? lookup : nullptr);
    }
    faces(in);
    return 0;
}
