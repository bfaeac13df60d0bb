// HD field backgrounds: the remastered edition's version of a room's map swapped in as the disc delivers
// it, its HD pages loaded (with a cache of page archives) and uploaded once the field decoded the map, the
// HD cell of every tile record, and the HD cell commands the field's tiles are rewritten into.
#include "src/remaster/hd_backgrounds.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/remaster/hd_layers.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"

namespace {

// The field's map buffer and the console addresses inside a map file, which count from it.
constexpr uint32_t kMapAddress = 0x80180000;
// Fixed once at start-up. A read counts as a room's map only when its destination is exactly this
// pointer, and tile descriptors are tested against it to tell whether they lie inside the map.
uint8_t *const kMapPlace = kesh_native_arena_place(kMapAddress);

// A map file: the room-object list's address at 0x20, each room object's size word at 0x30.
constexpr uint64_t kRoomListWord = 0x20;
// The list word takes bytes 32 to 35, so 36 bytes is the least that lets it be read.
constexpr uint64_t kShortestMap = 36;
constexpr uint64_t kRoomSizeWord = 0x30;
constexpr int kMaxRooms = 16;

// The replacement map: its tag and largest size.
constexpr char kMapTag[] = "SKmapDat";
constexpr size_t kMapTagBytes = sizeof kMapTag - 1;
constexpr uint64_t kMaxMapBytes = 1474560;

// Map names.
constexpr size_t kNameChars = 31;
constexpr size_t kNameBytes = kNameChars + 1;
constexpr int64_t kLanguageMaskBit = 2;
constexpr char kPackFormat[] = "%s_pack.psb.m";
constexpr char kPackFolder[] = "hdmap";
constexpr char kImagesFolder[] = "hdmapimg";
constexpr char kLanguageMapFile[] = "mapNameList.psb.m";

// HD pages: up to 32 of 1024 x 1024 pixels of 4 bytes.
constexpr int kMaxPages = 32;
constexpr int kPageSize = 1024;
constexpr uint64_t kPageBytes = static_cast<uint64_t>(kPageSize) * kPageSize * 4;
constexpr uint32_t kOpaque = 255;

// The page archives kept between rooms.
constexpr int kCachedArchives = 8;
// Counts the ending null, so a file name of up to 63 characters can be cached.
constexpr size_t kCachedNameBytes = 64;
constexpr uint64_t kCacheBytes = 268435456;

// The tile-record table.
constexpr uint32_t kRecordSlots = 131072;
// Three quarters of the slots. The rest stay free, and a free slot is what ends the search in
// slot_of for a record that isn't in the table.
constexpr uint32_t kMaxRecords = 98304;
// Odd, while the slot count is a power of two, so a run of records 4 bytes apart spreads over
// different slots instead of piling up.
constexpr uint32_t kSlotFactor = 96689;
// Lies above every cell a descriptor can give: the largest is page 31, cell 255, which is 31 x 256
// + 255 = 8191.
constexpr uint32_t kNoCell = 0x10000;

// A tile descriptor's HD cell: page (byte 0 bit 0) x 16 + (byte 1 low nibble), cell byte 2.
constexpr uint8_t kPageHighBit = 0x01;
constexpr uint8_t kPageLowMask = 0x0F;
constexpr uint32_t kPagesPerHighBit = 16;
constexpr uint32_t kCellsPerPage = 256;
constexpr size_t kDescriptorBytes = 4;

// Command words: the HD cell commands replace the field's tile sprites (0x14-0x17) and quads (0x18-0x1B),
// keeping the command byte's low two bits and the colour.
constexpr uint32_t kKeptBits = 0x03FFFFFF;
constexpr uint32_t kCellSpriteWord = 0x14000000;
constexpr uint32_t kCellQuadStep = 0x04000000;
constexpr uint32_t kPolygonFirst = 0x20;
constexpr uint32_t kPolygonLast = 0x3F;
constexpr uint32_t kRawTextureBit = 1u << 24;
constexpr int kSemiShift = 25;
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr int kNeutral = 0x808080;
constexpr int kSpriteWords = 3;
constexpr int kQuadWords = 9;
constexpr int kTileSize = 16;
constexpr uint32_t kCellMask = 0xFF;
constexpr int kPageShift = 8;

// Wide-screen answers.
constexpr int kUnscrolled = 16;
constexpr int kNegativeScale = 0x80;
constexpr int kScaleMask = 0x7F;
constexpr int kWidestShiftedRoom = 427;

// Recolouring: 32 lookup colours of three 5-bit channels.
constexpr int kLookupColours = 32;
constexpr int kTopChannel = 31;
constexpr uint32_t kChannelMask = 0x1F;
constexpr int kBlueShift = 10;
constexpr int kChannelStep = 5;

// Width and depth are the disc map's and serve as the key in find_room. The last two fields
// describe the HD picture, and kesh_remaster_room_extent adds them up in console pixels.
struct RoomSize {
    int32_t width, depth, hd_width, left;
};

// An entry may also hold kNoCell: the record is known but shows no HD cell, which overrides
// whatever an earlier record at the same address had.
struct RecordCell {
    const void *record;  // null: free
    uint32_t cell;
};

struct CachedImages {
    char name[kCachedNameBytes];
    uint8_t *data;  // null: free
    uint64_t size;
    uint64_t used;
};

// Set by a successful swap and cleared by forget_room. The tile, layer and extent functions do
// nothing while it is false.
bool s_room_hd = false;
// Marks a swap that kesh_remaster_map_ready has not consumed yet.
bool s_swapped = false;
uint64_t s_map_size = 0;
RoomSize s_rooms[kMaxRooms];
int s_room_count = 0;
RecordCell *s_records = nullptr;
unsigned s_record_count = 0;

// These point into s_images_data, so they are valid only until clear_pages.
const uint8_t *s_page_pixels[kMaxPages];
int s_page_count = 0;
uint8_t *s_images_data = nullptr;
// 1 when the archive did not go into the cache and clear_pages has to free it, 0 when the cache
// owns it.
int s_images_owned = 0;
uint8_t *s_page_scratch = nullptr;

CachedImages s_image_cache[kCachedArchives];
// A counter, not a time: it grows with each use, so the entry with the smallest value is the least
// recently used.
uint64_t s_image_clock = 0;

bool s_language_tried = false;
uint8_t *s_language_data = nullptr;
KeshPsb s_language = {};

using Path = char[4096];

// False when the path would not fit, so that a shortened path is never opened.
bool remaster_file(Path &path, const char *folder, const char *file) {
    const int n = folder != nullptr ? std::snprintf(path, sizeof path, "%s/%s/%s", kesh_native_remaster_root(), folder, file)
                                    : std::snprintf(path, sizeof path, "%s/%s", kesh_native_remaster_root(), file);
    return n >= 0 && static_cast<size_t>(n) < sizeof path;
}

// Little-endian from any alignment. The top byte is widened to unsigned first, since shifting a
// promoted int by 24 could reach the sign bit.
uint32_t read_u32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void write_u32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

bool starts_with(const char *text, const char *start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

bool ends_with(const char *text, size_t length, const char *end) {
    const size_t n = std::strlen(end);
    return length >= n && std::strcmp(text + length - n, end) == 0;
}

// ---- Rooms ----

// The offsets of the room objects' size words in a map of `size` bytes: their count, or -1 when an object's
// size word lies outside the data.
int room_objects(const uint8_t *data, uint64_t size, uint64_t size_words[kMaxRooms]) {
    // A map too short to hold the list word has no rooms, which is no error.
    if (size < kShortestMap) {
        return 0;
    }
    uint64_t list = read_u32(data + kRoomListWord);
    if (list == 0) {
        return 0;
    }
    int count = 0;
    // The list ends at a zero entry, after 16 rooms, or where the next entry would leave the map
    // or start below it. The 64-bit sums keep the bounds tests from wrapping.
    while (count < kMaxRooms && list >= kMapAddress && list - kMapAddress + 4 <= size) {
        const uint64_t entry = read_u32(data + (list - kMapAddress));
        if (entry == 0) {
            break;
        }
        if (entry < kMapAddress || entry - kMapAddress + kRoomSizeWord + 4 > size) {
            return -1;
        }
        // An object at 0x80180100 gives 0x100 + 0x30 = 0x130, counted from the start of the map.
        size_words[count++] = entry - kMapAddress + kRoomSizeWord;
        list += 4;
    }
    return count;
}

// A room's left edge in console pixels from the pack's "offset/<k>", in HD pixels (4.5 to a console pixel).
int32_t room_left(const KeshPsb *pack, int k) {
    char path[32];
    std::snprintf(path, sizeof path, "offset/%d", k);
    uint64_t value = 0;
    if (kesh_psb_path(pack, pack->root, path, &value) != 0) {
        return 0;
    }
    int64_t c = 0;
    const KeshPsbKind kind = kesh_psb_kind(pack, value);
    if (kind == KESH_PSB_INT_ARRAY) {
        c = static_cast<int64_t>(kesh_psb_array_item(pack, value, 0));
    } else if (uint64_t item = 0; kind == KESH_PSB_LIST && kesh_psb_item(pack, value, 0, &item) == 0) {
        c = kesh_psb_int(pack, item);
    } else {
        return 0;
    }
    c = std::clamp<int64_t>(c, INT32_MIN, INT32_MAX);
    // Divides by 4.5 as 2c / 9, adding half a divisor away from zero so both signs round to the
    // nearest: -240 gives (-480 - 4) / 9 = -53, and 7 gives (14 + 4) / 9 = 2.
    return static_cast<int32_t>(c >= 0 ? (2 * c + 4) / 9 : (2 * c - 4) / 9);
}

// Callers know a room only by its size, so among rooms of equal size the first one answers.
const RoomSize *find_room(int width, int depth) {
    for (int k = 0; k < s_room_count; ++k) {
        if (s_rooms[k].width == width && s_rooms[k].depth == depth) {
            return &s_rooms[k];
        }
    }
    return nullptr;
}

// ---- Tile records ----

RecordCell *slot_of(const void *record) {
    const auto key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
    uint32_t slot = (key / 4 * kSlotFactor) % kRecordSlots;
    while (s_records[slot].record != nullptr && s_records[slot].record != record) {
        slot = (slot + 1) % kRecordSlots;
    }
    return &s_records[slot];
}

uint32_t cell_of(const void *record) {
    const RecordCell *entry = slot_of(record);
    return entry->record != nullptr ? entry->cell : kNoCell;
}

void remember(const void *record, uint32_t cell) {
    if (record == nullptr) {
        return;
    }
    RecordCell *entry = slot_of(record);
    if (entry->record == nullptr) {
        // With the table full, new records are dropped and cell_of answers kNoCell for them, so
        // their tiles keep the field's own commands. Records already held can still change their
        // cell.
        if (s_record_count >= kMaxRecords) {
            return;
        }
        entry->record = record;
        ++s_record_count;
    }
    entry->cell = cell;
}

// ---- Pages ----

void clear_pages() {
    if (s_images_owned != 0) {
        std::free(s_images_data);
    }
    s_images_data = nullptr;
    s_images_owned = 0;
    s_page_count = 0;
}

// The table is allocated on first use and wiped afterwards, since the next room may reuse record
// addresses. If the allocation fails, s_records stays null, swap_map keeps the disc's map, and the
// next call tries again.
void forget_room() {
    s_room_hd = false;
    s_swapped = false;
    s_room_count = 0;
    s_record_count = 0;
    if (s_records == nullptr) {
        s_records = static_cast<RecordCell *>(std::calloc(kRecordSlots, sizeof(RecordCell)));
    } else {
        std::memset(s_records, 0, kRecordSlots * sizeof(RecordCell));
    }
}

// Loads `file` from `folder`, or null after saying why when it is there but no PSB archive.
uint8_t *load_archive(const char *folder, const char *file, uint64_t *size, KeshPsb *psb) {
    Path path;
    uint8_t *data = remaster_file(path, folder, file) ? kesh_remaster_load(path, size) : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    *psb = {};
    // On success the caller owns the data and must keep it for as long as it uses the opened
    // archive or pointers into it.
    if (kesh_psb_open(psb, data, *size) != 0) {
        kesh_native_diag("The Remaster's %s/%s isn't a PSB file.", folder, file);
        std::free(data);
        return nullptr;
    }
    return data;
}

CachedImages *cached(const char *file) {
    for (CachedImages &entry : s_image_cache) {
        if (entry.data != nullptr && std::strcmp(entry.name, file) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Keeps a loaded page archive in the cache, making room by dropping the least recently used ones; false
// when it is not cached (too large, or its name too long) and stays the caller's.
bool cache(const char *file, uint8_t *data, uint64_t size) {
    if (std::strlen(file) >= kCachedNameBytes || size > kCacheBytes) {
        return false;
    }
    // Each pass recounts, then either stores or drops one entry. It needs both a free entry and
    // enough bytes, so with all 8 entries taken one goes even when the total is small. The loop
    // ends because the size alone fits the limit, and an empty cache therefore accepts it.
    for (;;) {
        uint64_t total = 0;
        CachedImages *free_entry = nullptr;
        CachedImages *oldest = nullptr;
        for (CachedImages &entry : s_image_cache) {
            if (entry.data == nullptr) {
                free_entry = free_entry != nullptr ? free_entry : &entry;
            } else {
                total += entry.size;
                oldest = oldest == nullptr || entry.used < oldest->used ? &entry : oldest;
            }
        }
        if (free_entry != nullptr && total + size <= kCacheBytes) {
            std::snprintf(free_entry->name, kCachedNameBytes, "%s", file);
            free_entry->data = data;
            free_entry->size = size;
            free_entry->used = ++s_image_clock;
            return true;
        }
        // Never null here: either all entries are taken, or the total is above 0 because the new
        // size alone would fit.
        std::free(oldest->data);
        *oldest = {};
    }
}

// The page `label` of the page archive: its pixels, or null.
const uint8_t *page_pixels(const KeshPsb *images, uint64_t list, const char *label) {
    const uint64_t count = kesh_psb_count(images, list);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t item = 0, member = 0, image = 0;
        if (kesh_psb_item(images, list, i, &item) != 0 || kesh_psb_member(images, item, "label", &member) != 0) {
            continue;
        }
        const char *name = kesh_psb_string(images, member);
        // An item without the label or the image is skipped, and the search goes on.
        if (name == nullptr || std::strcmp(name, label) != 0 || kesh_psb_path(images, item, "texture/0/image", &image) != 0) {
            continue;
        }
        uint64_t pixel = 0, type = 0;
        const uint8_t *bytes = nullptr;
        uint64_t length = 0;
        // The first match with an image decides. Pixels of another length or type give null, as
        // later code reads exactly 1024 x 1024 x 4 = 4194304 bytes.
        if (kesh_psb_member(images, image, "pixel", &pixel) != 0 || kesh_psb_chunk(images, pixel, &bytes, &length) != 0 ||
            length != kPageBytes || kesh_psb_member(images, image, "type", &type) != 0) {
            return nullptr;
        }
        const char *kind = kesh_psb_string(images, type);
        return kind != nullptr && std::strcmp(kind, "RGBA8") == 0 ? bytes : nullptr;
    }
    return nullptr;
}

// The pack's pages, from the page archive of the same file name: 0, or -1 with no pages held.
int load_pages(const KeshPsb *pack, const char *file) {
    // Has to come before the cache is touched, since making room there may free the archive the
    // old pages point into.
    clear_pages();
    uint64_t tex = 0;
    if (kesh_psb_member(pack, pack->root, "tex", &tex) != 0 || kesh_psb_kind(pack, tex) != KESH_PSB_LIST) {
        return -1;
    }
    const uint64_t count = kesh_psb_count(pack, tex);
    if (count < 1 || count > kMaxPages) {
        return -1;
    }
    KeshPsb images = {};
    uint8_t *data = nullptr;
    bool owned = false;
    if (CachedImages *entry = cached(file); entry != nullptr) {
        // A cached archive holds only its bytes, so it is opened afresh for each room.
        if (kesh_psb_open(&images, entry->data, entry->size) != 0) {
            return -1;
        }
        data = entry->data;
        entry->used = ++s_image_clock;
    } else {
        uint64_t size = 0;
        data = load_archive(kImagesFolder, file, &size, &images);
        if (data == nullptr) {
            return -1;
        }
        // Exactly one side owns the data from here: the cache, or this function until it hands it
        // to s_images_data.
        owned = !cache(file, data, size);
    }
    const uint8_t *pages[kMaxPages];
    uint64_t list = 0;
    bool ok = kesh_psb_member(&images, images.root, "imageList", &list) == 0;
    // Stops at the first page that can't be found, so a room gets all of its pages or none. Page i
    // of the "tex" list becomes HD page i, the number a tile's cell refers to.
    for (uint64_t i = 0; ok && i < count; ++i) {
        uint64_t item = 0, member = 0;
        const char *label = nullptr;
        ok = kesh_psb_item(pack, tex, i, &item) == 0 && kesh_psb_member(pack, item, "label", &member) == 0 &&
             (label = kesh_psb_string(pack, member)) != nullptr && (pages[i] = page_pixels(&images, list, label)) != nullptr;
    }
    // The pixel pointers are used after this close, so they have to lie in the archive's bytes,
    // which stay allocated.
    kesh_psb_close(&images);
    if (!ok || kesh_remaster_pages_set(static_cast<int>(count), kPageSize) != 0) {
        // A cached archive is left alone even when the room can't use it.
        if (owned) {
            std::free(data);
        }
        return -1;
    }
    std::copy(pages, pages + count, s_page_pixels);
    s_page_count = static_cast<int>(count);
    s_images_data = data;
    s_images_owned = owned ? 1 : 0;
    return 0;
}

// Each pixel's colour through the room's lookup, by its brightest channel, into 8-bit channels.
void recolour(uint8_t *pixels, const uint16_t *lookup) {
    uint8_t by_value[256][3];
    // The table is built for all 256 brightness values first, so each pixel costs one lookup.
    // Value 128 falls at 128 x 31 = 3968 = 15 x 255 + 143, so it mixes entry 15 with weight 112
    // and entry 16 with weight 143.
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t f = v * kTopChannel / 255;
        const uint32_t g = v * kTopChannel - f * 255;
        // At 255 the position is exactly entry 31, and f + 1 would read past the 32 colours.
        const uint32_t n = v == 255 ? kTopChannel : f + 1;
        for (int j = 0; j < 3; ++j) {
            const int shift = kBlueShift - kChannelStep * j;
            const uint32_t a = ((lookup[f] >> shift) & kChannelMask) * (255 - g) + ((lookup[n] >> shift) & kChannelMask) * g;
            // Cuts the mix to a whole 5-bit level before widening it: with channels 15 and 16 at
            // value 128, a = 15 x 112 + 16 x 143 = 3968, level 15, stored as 15 x 255 / 31 = 123.
            by_value[v][j] = static_cast<uint8_t>(a / 255 * 255 / kTopChannel);
        }
    }
    for (uint64_t i = 0; i < kPageBytes; i += 4) {
        const uint8_t v = std::max({pixels[i], pixels[i + 1], pixels[i + 2]});
        // Copies three bytes only, so the page's alpha survives for premultiply.
        std::memcpy(pixels + i, by_value[v], 3);
    }
}

void premultiply(uint8_t *pixels) {
    for (uint64_t i = 0; i < kPageBytes; i += 4) {
        const uint32_t a = pixels[i + 3];
        if (a != kOpaque) {
            for (int j = 0; j < 3; ++j) {
                // Adding 127 rounds to the nearest: colour 200 at alpha 128 is (25600 + 127) / 255
                // = 100. Alpha 0 gives 0.
                pixels[i + j] = static_cast<uint8_t>((pixels[i + j] * a + 127) / 255);
            }
        }
    }
}

// ---- The map replacement ----

// The map's name: the path's last part up to its first ".", at most 31 characters, in lower case.
void map_name(const char *path, char name[kNameBytes]) {
    const char *slash = std::strrchr(path, '/');
    const char *start = slash != nullptr ? slash + 1 : path;
    size_t n = 0;
    while (start[n] != '\0' && start[n] != '.' && n < kNameChars) {
        // The cast matters because tolower is undefined for negative char values. "MAP/MAP001.PRS"
        // ends up as "map001".
        name[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(start[n])));
        ++n;
    }
    name[n] = '\0';
}

// A language's map name stands for the disc's only when it names a file in the pack folders themselves.
bool plain_name(const char *name) {
    return name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

// Replaces the name in place when the language file maps it and bit 1 of its mask is set, so masks
// 2 and 3 qualify and 1 does not. On any failure the disc's name stands.
void language_name(char name[kNameBytes]) {
    if (!s_language_tried) {
        // Set before loading, so a missing file is looked for only once. A loaded one stays open
        // for the rest of the run.
        s_language_tried = true;
        uint64_t size = 0;
        s_language_data = load_archive(nullptr, kLanguageMapFile, &size, &s_language);
    }
    uint64_t maps = 0, map = 0, mask = 0, replacement = 0;
    if (s_language_data == nullptr || kesh_psb_member(&s_language, s_language.root, "LangMap", &maps) != 0 ||
        kesh_psb_member(&s_language, maps, name, &map) != 0 || kesh_psb_member(&s_language, map, "mask", &mask) != 0 ||
        (kesh_psb_int(&s_language, mask) & kLanguageMaskBit) == 0 ||
        kesh_psb_member(&s_language, map, "name", &replacement) != 0) {
        return;
    }
    const char *text = kesh_psb_string(&s_language, replacement);
    if (text != nullptr && std::strlen(text) < kNameBytes && plain_name(text)) {
        std::snprintf(name, kNameBytes, "%s", text);
    }
}

// Every path that leaves the disc's map in place ends here, so pages of an earlier room are not
// kept for it.
int32_t keep_disc_map(int32_t size) {
    kesh_remaster_pages_release();
    return size;
}

int32_t swap_map(const char *path, uint8_t *destination, int32_t size, size_t room) {
    // Comes before every test, so a map that isn't replaced can't inherit the last room's cells or
    // sizes. It also allocates the table that the next condition checks.
    forget_room();
    if (kesh_native_remaster_hd_backgrounds() == 0 || kesh_native_remaster_hd_supported() == 0 || s_records == nullptr) {
        return keep_disc_map(size);
    }
    char name[kNameBytes];
    map_name(path, name);
    language_name(name);
    char file[kNameBytes + sizeof kPackFormat];
    std::snprintf(file, sizeof file, kPackFormat, name);
    KeshPsb pack = {};
    uint64_t pack_size = 0;
    uint8_t *pack_data = load_archive(kPackFolder, file, &pack_size, &pack);
    if (pack_data == nullptr) {
        return keep_disc_map(size);
    }
    uint64_t mpd = 0;
    const uint8_t *map = nullptr;
    uint64_t map_size = 0;
    // The tests run from cheap to costly, and load_pages stands last because it changes the held
    // pages. The destination is still untouched, so a failure leaves the disc's map whole.
    const bool usable = kesh_psb_member(&pack, pack.root, "mpd", &mpd) == 0 &&
                        kesh_psb_chunk(&pack, mpd, &map, &map_size) == 0 && map_size >= kMapTagBytes &&
                        map_size <= kMaxMapBytes && map_size <= room && std::memcmp(map, kMapTag, kMapTagBytes) == 0 &&
                        load_pages(&pack, file) == 0;
    if (!usable) {
        kesh_native_diag("The Remaster's %s couldn't be used; the room keeps the PS1's art.", name);
        kesh_psb_close(&pack);
        std::free(pack_data);
        return keep_disc_map(size);
    }
    uint64_t disc_words[kMaxRooms];
    uint32_t disc_sizes[kMaxRooms];
    // The disc's sizes must be read now, because the copy below overwrites them.
    const int disc_rooms = room_objects(destination, static_cast<uint64_t>(size), disc_words);
    for (int k = 0; k < disc_rooms; ++k) {
        disc_sizes[k] = read_u32(destination + disc_words[k]);
    }
    std::memcpy(destination, map, map_size);
    uint64_t hd_words[kMaxRooms];
    const int hd_rooms = room_objects(destination, map_size, hd_words);
    // Rooms are paired by position, so differing counts, or a bad list in either map, leave no
    // sizes: layer shifts and extents then answer 0 while the tiles still use HD cells.
    if (disc_rooms > 0 && hd_rooms == disc_rooms) {
        for (int k = 0; k < disc_rooms; ++k) {
            uint8_t *hd_size = destination + hd_words[k];
            // A size word has the width in its low half and the depth in its high half: 0x00E00140
            // is 320 by 224.
            s_rooms[k] = {static_cast<int16_t>(disc_sizes[k] & 0xFFFF), static_cast<int16_t>(disc_sizes[k] >> 16),
                          static_cast<int16_t>(read_u32(hd_size) & 0xFFFF), room_left(&pack, k)};
            // The field goes on seeing the disc's room size; the HD width survives only in
            // s_rooms.
            write_u32(hd_size, disc_sizes[k]);
        }
        s_room_count = disc_rooms;
    }
    // Only now, since the map's bytes and the room offsets were read from the pack.
    kesh_psb_close(&pack);
    std::free(pack_data);
    s_map_size = map_size;
    s_room_hd = true;
    s_swapped = true;
    kesh_native_diag("The Remaster's %s.", name);
    return static_cast<int32_t>(map_size);
}

bool is_map(const char *path, size_t length) {
    return length >= 9 && starts_with(path, "MAP/MAP") && (ends_with(path, length, ".PRS") || ends_with(path, length, ".MPD"));
}

// One HD cell drawn at the four corners.
void draw_cell(const uint64_t *entries, const int xy[8], int tpage) {
    const auto word0 = static_cast<uint32_t>(entries[0]);
    const auto word2 = static_cast<uint32_t>(entries[2]);
    // With the raw-texture bit set the colour is ignored and the neutral one taken.
    const int rgb = (word0 & kRawTextureBit) != 0 ? kNeutral : static_cast<int>(word0 & kColourMask);
    const int semi = static_cast<int>((word0 >> kSemiShift) & 1);
    // The cell word carries the page above the cell: 0x1325 is page 0x13 = 19, cell 0x25.
    kesh_remaster_pages_draw(xy, static_cast<int>((word2 >> kPageShift) & kCellMask), static_cast<int>(word2 & kCellMask),
                             rgb, semi, tpage);
}

// Signed, so a tile partly off the left or top edge keeps its place: 0xFFF0 is -16.
int16_t low_half(uint64_t entry) { return static_cast<int16_t>(entry & 0xFFFF); }
int16_t high_half(uint64_t entry) { return static_cast<int16_t>((entry >> 16) & 0xFFFF); }

}  // namespace

int32_t kesh_remaster_map_file(const char *path, uint8_t *destination, int32_t size, size_t room) {
    if (path == nullptr || destination != kMapPlace || size <= 0 || !is_map(path, std::strlen(path))) {
        return size;
    }
    return swap_map(path, destination, size, room);
}

// Consumes the swap. A call without a swap since the last one means the field decoded some other
// map, and everything HD is dropped.
void kesh_remaster_map_ready(const void *lookup) {
    if (!s_swapped) {
        forget_room();
        clear_pages();
        return;
    }
    s_swapped = false;
    if (s_room_hd && s_page_count > 0) {
        if (s_page_scratch == nullptr) {
            s_page_scratch = static_cast<uint8_t *>(std::malloc(kPageBytes));
        }
        for (int i = 0; s_page_scratch != nullptr && i < s_page_count; ++i) {
            // Works on a copy because a cached archive must keep its original pixels for the next
            // visit, when the lookup may differ. The scratch page is kept between rooms; if it
            // can't be allocated, no page is uploaded.
            std::memcpy(s_page_scratch, s_page_pixels[i], kPageBytes);
            if (lookup != nullptr) {
                uint16_t colours[kLookupColours];
                std::memcpy(colours, lookup, sizeof colours);
                recolour(s_page_scratch, colours);
            }
            // Must follow recolour, which picks colours by brightness; already darkened
            // translucent pixels would pick the wrong ones.
            premultiply(s_page_scratch);
            kesh_remaster_pages_upload(i, s_page_scratch);
        }
    }
    // The pixels are no longer needed after the upload, while s_room_hd and the records stay in
    // force for the room.
    clear_pages();
}

void kesh_remaster_tile_record(const void *desc, const void *record) {
    if (!s_room_hd || s_records == nullptr) {
        return;
    }
    uint32_t cell = kNoCell;
    const auto *bytes = static_cast<const uint8_t *>(desc);
    // Only descriptors wholly inside the swapped map name HD cells. Any other record is still
    // remembered, with kNoCell, so that a reused address loses its old cell.
    if (bytes != nullptr && bytes >= kMapPlace && static_cast<uint64_t>(bytes - kMapPlace) + kDescriptorBytes <= s_map_size) {
        const uint32_t page = (bytes[0] & kPageHighBit) * kPagesPerHighBit + (bytes[1] & kPageLowMask);
        // Descriptor bytes 01 03 25 give page 1 x 16 + 3 = 19 and cell 19 x 256 + 0x25 = 0x1325.
        cell = page * kCellsPerPage + bytes[2];
    }
    remember(record, cell);
}

void kesh_remaster_tile_copied(const void *to, const void *from) {
    if (!s_room_hd || s_records == nullptr) {
        return;
    }
    remember(to, from != nullptr ? cell_of(from) : kNoCell);
}

void kesh_remaster_tile(uint32_t *code, const void *record) {
    if (!s_room_hd || s_records == nullptr || code == nullptr || record == nullptr) {
        return;
    }
    const uint32_t cell = cell_of(record);
    if (cell == kNoCell) {
        return;
    }
    const uint32_t command = code[0] >> 24;
    const bool polygon = command >= kPolygonFirst && command <= kPolygonLast;
    // The rewrite keeps the primitive's length, so the words around it stay valid: quad 0x2D808080
    // becomes 0x19808080, and sprite 0x7D808080 becomes 0x15808080.
    code[0] = (code[0] & kKeptBits) + kCellSpriteWord + (polygon ? kCellQuadStep : 0);
    // Takes the place of the texture coordinates and palette, which an HD cell doesn't use.
    code[2] = cell;
}

int kesh_remaster_layer_shift(int scale, int camera_x, int room_width, int room_depth) {
    if (scale == kUnscrolled || !s_room_hd) {
        return 0;
    }
    const RoomSize *room = find_room(room_width, room_depth);
    if (room == nullptr || room->hd_width > kWidestShiftedRoom) {
        return 0;
    }
    const int s = (scale & kNegativeScale) != 0 ? -(scale & kScaleMask) : scale;
    // A scale with bit 7 set is negative. At camera 100, scale 8 gives (16 - 8) x 100 / 16 = 50,
    // and 0x88 gives (16 + 8) x 100 / 16 = 150. The product is 64-bit so a large camera position
    // can't overflow it.
    return static_cast<int>(static_cast<int64_t>(kUnscrolled - s) * camera_x / kUnscrolled);
}

int kesh_remaster_room_extent(int room_width, int room_depth, int *left, int *right) {
    if (!s_room_hd || s_room_count == 0) {
        return 0;
    }
    const RoomSize *room = find_room(room_width, room_depth);
    if (room == nullptr) {
        return 0;
    }
    const int l = room->left;
    const int r = l + room->hd_width;
    // A picture inside the room needs no wider limits, and the outputs are then left unwritten.
    // For a room 320 wide, left -53 and HD width 427 give the edges -53 and 374.
    if (l >= 0 && r <= room_width) {
        return 0;
    }
    if (left != nullptr) *left = l;
    if (right != nullptr) *right = r;
    return 1;
}

int kesh_remaster_cell_sprite(const uint64_t *entries, int available, void *) {
    // Answering 0 consumes nothing when the command's words aren't all there.
    if (entries == nullptr || available < kSpriteWords) {
        return 0;
    }
    const int x = low_half(entries[1]);
    const int y = high_half(entries[1]);
    const int xy[8] = {x, y, x + kTileSize, y, x, y + kTileSize, x + kTileSize, y + kTileSize};
    draw_cell(entries, xy, -1);
    return kSpriteWords;
}

int kesh_remaster_cell_quad(const uint64_t *entries, int available, void *) {
    if (entries == nullptr || available < kQuadWords) {
        return 0;
    }
    int xy[8];
    for (int corner = 0; corner < 4; ++corner) {
        // Corners sit in words 1, 3, 5 and 7, as in the console's textured quad.
        xy[2 * corner] = low_half(entries[1 + 2 * corner]);
        xy[2 * corner + 1] = high_half(entries[1 + 2 * corner]);
    }
    // The quad still carries the field's texture page in the high half of word 4; a sprite has
    // none and passes -1.
    draw_cell(entries, xy, static_cast<int>((entries[4] >> 16) & 0xFFFF));
    return kQuadWords;
}
