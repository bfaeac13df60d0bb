// PSB archives: the loader with its "mdf" wrapper, the container's header, name trie and values.
#include "src/remaster/psb.h"

#include "src/remaster/inflate.h"
#include "src/remaster/remaster_files.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The "mdf" wrapper: magic, the unpacked size, then a zlib stream.
constexpr uint8_t kMdfMagic[4] = {'m', 'd', 'f', 0};
constexpr size_t kMdfHeaderSize = 8;
// Deflate cannot expand beyond about 1,032 to 1, so a larger announced size is a lie; a cap keeps a lying
// header from reserving gigabytes before the stream is read.
constexpr uint64_t kMaxExpansion = 1032;
// Gives short streams some room: a stream of 10 bytes may announce up to 10 * 1032 + 1024 = 11,344
// bytes.
constexpr uint64_t kExpansionSlack = 1024;
constexpr uint64_t kMaxUnpacked = uint64_t{1} << 30;

constexpr uint8_t kPsbMagic[4] = {'P', 'S', 'B', 0};
// The last field, the root's offset, takes bytes 36 to 39, so with 40 bytes present every header
// field can be read.
constexpr uint64_t kPsbHeaderSize = 40;

// The header's fields.
constexpr uint64_t kFlagsOffset = 6;
constexpr uint64_t kNameTrieOffset = 12;
constexpr uint64_t kStringsOffset = 16;
constexpr uint64_t kStringsDataOffset = 20;
constexpr uint64_t kChunkOffsetsOffset = 24;
constexpr uint64_t kChunkLengthsOffset = 28;
constexpr uint64_t kChunkDataOffset = 32;
constexpr uint64_t kRootOffset = 36;

// Type bytes.
constexpr uint8_t kTypeZero = 4;          // the integer 0
constexpr uint8_t kTypeFirstInt = 5;      // 5 ... 12: integers of 1 ... 8 bytes
constexpr uint8_t kTypeTrue = 3;
constexpr uint8_t kTypeFirstArray = 13;   // 13 ... 20: an integer array's width bytes (1 ... 8)
constexpr uint8_t kTypeLastArray = 20;
constexpr uint8_t kTypeFirstString = 21;  // 21 ... 24: a string index of 1 ... 4 bytes
constexpr uint8_t kTypeFirstChunk = 25;   // 25 ... 28: a chunk index of 1 ... 4 bytes
constexpr uint8_t kTypeFloat32 = 30;
constexpr uint8_t kTypeFloat64 = 31;
constexpr uint8_t kTypeList = 32;
constexpr uint8_t kTypeObject = 33;

// One row of the table below, whose rows must stand in rising order of `last`, since the first
// match wins: type 22 passes the row of 20 and stops at 24, a string. The row of 255 catches every
// remaining byte.
struct KindRange {
    uint8_t last;
    KeshPsbKind kind;
};
// The kind of a type byte: the first range whose last byte is not below it.
constexpr KindRange kKinds[] = {
    {1, KESH_PSB_NONE},    {3, KESH_PSB_BOOL},    {12, KESH_PSB_INT},  {20, KESH_PSB_INT_ARRAY},
    {24, KESH_PSB_STRING}, {28, KESH_PSB_CHUNK},  {31, KESH_PSB_FLOAT}, {32, KESH_PSB_LIST},
    {33, KESH_PSB_OBJECT}, {255, KESH_PSB_BAD},
};

constexpr size_t kLongestPathComponent = 127;
constexpr size_t kLongestName = 256;

// Reads a little-endian number of up to 8 bytes: 34 12 in hexadecimal gives 0x1234. It checks no
// bounds, so the caller must have shown that the bytes are inside the data.
uint64_t read_unsigned(const uint8_t *p, unsigned width) {
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        value |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    return value;
}

uint32_t read_u32(const uint8_t *p) { return static_cast<uint32_t>(read_unsigned(p, 4)); }

// Whether `length` bytes from `offset` lie inside the data; no sum that can wrap is formed.
bool inside(const KeshPsb *psb, uint64_t offset, uint64_t length) {
    return offset <= psb->size && length <= psb->size - offset;
}

// An integer array whose count-width byte is at `at`.
struct IntArray {
    // Look at this before any other field: when parsing fails halfway, `count` and `width` may
    // already hold values from the data.
    bool valid = false;
    uint64_t count = 0;
    unsigned width = 0;
    uint64_t entries = 0;  // offset of entry 0
    uint64_t end = 0;      // first byte after the array

    // `index` must be below `count`. int_array has checked that all the entries lie inside the
    // data, so nothing is checked again here.
    uint64_t at(const KeshPsb *psb, uint64_t index) const {
        return read_unsigned(psb->data + entries + index * width, width);
    }
};

// Turns an array's width byte into a number of bytes: 13 gives 1 and 16 gives 4. Anything outside
// 13 to 20 is refused, so a width is never 0 and can be divided by.
bool width_byte(uint8_t type, unsigned *width) {
    if (type < kTypeFirstArray || type > kTypeLastArray) {
        return false;
    }
    *width = static_cast<unsigned>(type - kTypeFirstArray + 1);
    return true;
}

// Parses a count-width byte, the count, an entry-width byte and then the entries. At offset 100
// the bytes 13, 3, 14 announce 3 entries of 2 bytes: `entries` is 103 and `end` is 109.
IntArray int_array(const KeshPsb *psb, uint64_t at) {
    IntArray a;
    unsigned count_width = 0;
    // The last test covers the count and the entry-width byte after it, so `entries` can't pass
    // the data's end and the subtraction below can't wrap.
    if (!inside(psb, at, 1) || !width_byte(psb->data[at], &count_width) || !inside(psb, at + 1, count_width + 1)) {
        return a;
    }
    a.count = read_unsigned(psb->data + at + 1, count_width);
    if (!width_byte(psb->data[at + 1 + count_width], &a.width)) {
        return a;
    }
    a.entries = at + 2 + count_width;
    // Divides the room left instead of multiplying the count, because a count of up to 8 bytes
    // times the width could overflow and seem to fit.
    if (a.count > (psb->size - a.entries) / a.width) {
        return a;
    }
    a.end = a.entries + a.count * a.width;
    a.valid = true;
    return a;
}

// Reads without a check; callers first make sure that `value` is below the size, most of them
// through kesh_psb_kind.
uint8_t type_at(const KeshPsb *psb, uint64_t value) { return psb->data[value]; }

// The index of a string or chunk value, `width` bytes after its type byte.
bool value_index(const KeshPsb *psb, uint64_t value, unsigned width, uint64_t *index) {
    if (!inside(psb, value + 1, width)) {
        return false;
    }
    *index = read_unsigned(psb->data + value + 1, width);
    return true;
}

// Position + offset, when it starts inside the data.
bool start_inside(const KeshPsb *psb, uint64_t base, uint64_t offset, uint64_t *position) {
    // Unlike inside(), this refuses a position at the very end of the data, since at least one
    // byte must be readable there.
    if (base >= psb->size || offset >= psb->size - base) {
        return false;
    }
    *position = base + offset;
    return true;
}

// An object's two parallel arrays: entry i of `names` is an index into the rebuilt names, and
// entry i of `offsets` is the place of that member's value, counted from offsets.end.
struct Object {
    bool valid = false;
    IntArray names;
    IntArray offsets;
};

Object object_at(const KeshPsb *psb, uint64_t value) {
    Object o;
    if (kesh_psb_kind(psb, value) != KESH_PSB_OBJECT) {
        return o;
    }
    o.names = int_array(psb, value + 1);
    if (!o.names.valid) {
        return o;
    }
    o.offsets = int_array(psb, o.names.end);
    // An object without members counts as invalid too, so lookups in it fail and kesh_psb_members
    // gives 0.
    o.valid = o.offsets.valid && o.names.count == o.offsets.count && o.names.count != 0;
    return o;
}

// A list is its type byte and an array of offsets; the items are found from the end of that array.
// Any other kind gives an invalid array.
IntArray list_offsets(const KeshPsb *psb, uint64_t value) {
    if (kesh_psb_kind(psb, value) != KESH_PSB_LIST) {
        return {};
    }
    return int_array(psb, value + 1);
}

// Also works on a half-built table, whose missing names are null. The fields are reset, so a
// second call does nothing.
void free_names(KeshPsb *psb) {
    if (psb->names != nullptr) {
        for (uint64_t n = 0; n < psb->name_count; ++n) {
            std::free(psb->names[n]);
        }
        std::free(psb->names);
    }
    psb->names = nullptr;
    psb->name_count = 0;
}

// Rebuilds every name from its leaf up to the trie's root (node 0). A walk longer than the tree has entries
// is a cycle, and the archive is refused.
bool rebuild_names(KeshPsb *psb, uint64_t trie) {
    // The three arrays lie one after another, each found from the end of the one before, so a
    // fault in one makes all that follow invalid.
    const IntArray charset = int_array(psb, trie);
    const IntArray tree = charset.valid ? int_array(psb, charset.end) : IntArray{};
    const IntArray tails = tree.valid ? int_array(psb, tree.end) : IntArray{};
    if (!tails.valid) {
        return false;
    }
    if (tails.count > 0) {
        // calloc leaves the names not yet rebuilt null, which lets the caller run free_names after
        // a failure at any point below. The count can't be absurd, as int_array has checked that
        // its entries fit the data.
        psb->names = static_cast<char **>(std::calloc(tails.count, sizeof(char *)));
        if (psb->names == nullptr) {
            return false;
        }
    }
    psb->name_count = tails.count;
    char reversed[kLongestName];
    for (uint64_t n = 0; n < tails.count; ++n) {
        const uint64_t leaf = tails.at(psb, n);
        if (leaf >= tree.count) {
            return false;
        }
        size_t length = 0;
        uint64_t steps = 0;
        // tree[c] is the parent of node c, and c less the parent's charset entry is the character.
        // With charset[0] = 1, node 98 under the root gives 97, "a", and the walk ends at 0.
        for (uint64_t c = tree.at(psb, leaf); c != 0;) {
            if (c >= tree.count || ++steps > tree.count) {
                return false;
            }
            const uint64_t code = tree.at(psb, c);
            if (code >= charset.count) {
                return false;
            }
            // Characters beyond the buffer are dropped, but the walk goes on to the root, so the
            // range and cycle checks still cover the whole path.
            if (length < kLongestName) {
                reversed[length++] = static_cast<char>((c - charset.at(psb, code)) & 0xFF);
            }
            c = code;
        }
        char *name = static_cast<char *>(std::malloc(length + 1));
        if (name == nullptr) {
            return false;
        }
        // The walk ran from the last character to the first, so the name is turned round here.
        for (size_t i = 0; i < length; ++i) {
            name[i] = reversed[length - 1 - i];
        }
        name[length] = 0;
        psb->names[n] = name;
    }
    return true;
}

int64_t float_toward_zero(double value) {
    // Out-of-range and NaN values have no integer in C++; they read as the nearest end, NaN as 0.
    if (std::isnan(value)) {
        return 0;
    }
    // As a double this constant is 2^63, the first value too large for int64_t, so the test must
    // include equality. At the lower end -2^63 itself fits and is the minimum.
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

// A path component that is a decimal number in full, and fits 64 bits.
bool decimal(const char *text, size_t length, uint64_t *number) {
    if (length == 0) {
        return false;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before the multiplication, which could wrap. 18446744073709551615 still passes;
        // with a final 6 the limit drops to 1844674407370955160, one below the value so far, and
        // the number is refused.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    *number = value;
    return true;
}

}  // namespace

// Reads a file and unpacks it if it carries the "mdf" wrapper; other files are returned as they
// are. The caller owns the result and releases it with std::free. On failure it returns null and
// leaves *size alone.
uint8_t *kesh_remaster_load(const char *path, uint64_t *size) {
    const KeshRemasterFilesProvider *files = kesh_remaster_files_provider();
    size_t file_size = 0;
    auto *file = static_cast<uint8_t *>(files->read(files->context, path, &file_size));
    if (file == nullptr) {
        return nullptr;
    }
    if (file_size < kMdfHeaderSize || std::memcmp(file, kMdfMagic, sizeof kMdfMagic) != 0) {
        *size = file_size;
        return file;
    }
    const uint64_t announced = read_u32(file + 4);
    const uint64_t stream = file_size - kMdfHeaderSize;
    uint8_t *unpacked = nullptr;
    size_t written = 0;
    if (announced <= kMaxUnpacked && announced <= kMaxExpansion * stream + kExpansionSlack) {
        // malloc(0) may return null, which would look like a failure below, so an announced size
        // of 0 still gets one byte.
        unpacked = static_cast<uint8_t *>(std::malloc(announced == 0 ? 1 : announced));
    }
    // The order matters: inflate runs only once there is a buffer. A stream that ends short of the
    // announced size is refused, as the rest of the buffer would be uninitialised.
    const bool ok = unpacked != nullptr &&
                    kesh_remaster_inflate(file + kMdfHeaderSize, stream, unpacked, announced, &written) == 0 &&
                    written == announced;
    std::free(file);
    if (!ok) {
        std::free(unpacked);
        return nullptr;
    }
    *size = announced;
    return unpacked;
}

// Prepares `psb` to read `data`, which is borrowed and must outlive it. Only the names are
// allocated: after success they need kesh_psb_close, while a failure has already freed them.
int kesh_psb_open(KeshPsb *psb, const uint8_t *data, uint64_t size) {
    // Clearing comes first so that free_names finds a null table even if the header is refused.
    std::memset(psb, 0, sizeof *psb);
    psb->data = data;
    psb->size = size;
    if (data == nullptr || size < kPsbHeaderSize || std::memcmp(data, kPsbMagic, sizeof kPsbMagic) != 0 ||
        read_unsigned(data + kFlagsOffset, 2) != 0) {
        return -1;
    }
    psb->strings = read_u32(data + kStringsOffset);
    psb->strings_data = read_u32(data + kStringsDataOffset);
    psb->chunk_offsets = read_u32(data + kChunkOffsetsOffset);
    psb->chunk_lengths = read_u32(data + kChunkLengthsOffset);
    psb->chunk_data = read_u32(data + kChunkDataOffset);
    psb->root = read_u32(data + kRootOffset);
    // Of the header's offsets only the trie's and the root's are checked here; those of strings
    // and chunks are checked each time they are used.
    if (!rebuild_names(psb, read_u32(data + kNameTrieOffset)) || psb->root >= size) {
        free_names(psb);
        return -1;
    }
    return 0;
}

// Frees the names, and with them every pointer that kesh_psb_member_at gave out. The data stays
// the caller's.
void kesh_psb_close(KeshPsb *psb) { free_names(psb); }

// A position past the data gives KESH_PSB_BAD, so a caller that has matched any other kind may
// read the type byte without a further check.
KeshPsbKind kesh_psb_kind(const KeshPsb *psb, uint64_t value) {
    if (value >= psb->size) {
        return KESH_PSB_BAD;
    }
    const uint8_t type = type_at(psb, value);
    for (const KindRange &range : kKinds) {
        if (type <= range.last) {
            return range.kind;
        }
    }
    return KESH_PSB_BAD;
}

// Reads a bool, integer or float as an integer. False, the integer 0, other kinds and values cut
// off by the data's end all give 0, so a caller that must tell them apart asks kesh_psb_kind
// first.
int64_t kesh_psb_int(const KeshPsb *psb, uint64_t value) {
    if (value >= psb->size) {
        return 0;
    }
    const uint8_t type = type_at(psb, value);
    if (type == kTypeTrue) {
        return 1;
    }
    if (type > kTypeZero && type <= kTypeFirstInt + 7) {
        const unsigned width = static_cast<unsigned>(type - kTypeZero);
        if (!inside(psb, value + 1, width)) {
            return 0;
        }
        const uint64_t raw = read_unsigned(psb->data + value + 1, width);
        // Moves the value's sign bit to the top and shifts it back down, which copies the sign:
        // the single byte FF becomes -1. Widths of 1 to 8 keep the shift between 56 and 0.
        const unsigned unused = 64 - 8 * width;
        return static_cast<int64_t>(raw << unused) >> unused;
    }
    if (type == kTypeFloat32 && inside(psb, value + 1, 4)) {
        float f;
        std::memcpy(&f, psb->data + value + 1, 4);
        return float_toward_zero(f);
    }
    if (type == kTypeFloat64 && inside(psb, value + 1, 8)) {
        double d;
        std::memcpy(&d, psb->data + value + 1, 8);
        return float_toward_zero(d);
    }
    return 0;
}

// Goes from the value's index through the offset array to the text. The result points into the
// archive's data, so it lives as long as that does and isn't to be freed.
const char *kesh_psb_string(const KeshPsb *psb, uint64_t value) {
    uint64_t index = 0;
    if (kesh_psb_kind(psb, value) != KESH_PSB_STRING ||
        !value_index(psb, value, static_cast<unsigned>(type_at(psb, value) - kTypeFirstString + 1), &index)) {
        return nullptr;
    }
    const IntArray offsets = int_array(psb, psb->strings);
    uint64_t text = 0;
    if (!offsets.valid || index >= offsets.count || !start_inside(psb, psb->strings_data, offsets.at(psb, index), &text)) {
        return nullptr;
    }
    // A string that runs to the data's end without a terminator is refused, so callers may use
    // strlen on the result.
    const void *end = std::memchr(psb->data + text, 0, psb->size - text);
    return end != nullptr ? reinterpret_cast<const char *>(psb->data + text) : nullptr;
}

// Sets a pointer into the archive's data and a length; both stay untouched on failure. Offsets and
// lengths are separate arrays, and the index must lie within each.
int kesh_psb_chunk(const KeshPsb *psb, uint64_t value, const uint8_t **bytes, uint64_t *length) {
    uint64_t index = 0;
    if (kesh_psb_kind(psb, value) != KESH_PSB_CHUNK ||
        !value_index(psb, value, static_cast<unsigned>(type_at(psb, value) - kTypeFirstChunk + 1), &index)) {
        return -1;
    }
    const IntArray offsets = int_array(psb, psb->chunk_offsets);
    const IntArray lengths = int_array(psb, psb->chunk_lengths);
    if (!offsets.valid || !lengths.valid || index >= offsets.count || index >= lengths.count) {
        return -1;
    }
    const uint64_t offset = offsets.at(psb, index);
    const uint64_t chunk_length = lengths.at(psb, index);
    // Each subtraction relies on the test before it to stay above zero. A chunk of length 0 at the
    // very end of the data is accepted.
    if (!inside(psb, psb->chunk_data, 0) || offset > psb->size - psb->chunk_data ||
        chunk_length > psb->size - psb->chunk_data - offset) {
        return -1;
    }
    *bytes = psb->data + psb->chunk_data + offset;
    *length = chunk_length;
    return 0;
}

// Gives 0 for an invalid array or an index past its end, the same as for a stored 0.
uint64_t kesh_psb_array_item(const KeshPsb *psb, uint64_t array, uint64_t index) {
    const IntArray a = int_array(psb, array);
    return a.valid && index < a.count ? a.at(psb, index) : 0;
}

uint64_t kesh_psb_count(const KeshPsb *psb, uint64_t list) {
    const IntArray offsets = list_offsets(psb, list);
    return offsets.valid ? offsets.count : 0;
}

// Offsets count from the first byte after the offset array. *item is set only on success.
int kesh_psb_item(const KeshPsb *psb, uint64_t list, uint64_t index, uint64_t *item) {
    const IntArray offsets = list_offsets(psb, list);
    uint64_t position = 0;
    if (!offsets.valid || index >= offsets.count || !start_inside(psb, offsets.end, offsets.at(psb, index), &position)) {
        return -1;
    }
    *item = position;
    return 0;
}

uint64_t kesh_psb_members(const KeshPsb *psb, uint64_t object) {
    const Object o = object_at(psb, object);
    return o.valid ? o.names.count : 0;
}

// Goes by the order in which the object stores its members, so a loop up to kesh_psb_members
// visits each one. *name belongs to `psb` and lasts until it is closed.
int kesh_psb_member_at(const KeshPsb *psb, uint64_t object, uint64_t index, const char **name, uint64_t *member) {
    const Object o = object_at(psb, object);
    if (!o.valid || index >= o.names.count) {
        return -1;
    }
    const uint64_t name_index = o.names.at(psb, index);
    uint64_t position = 0;
    if (name_index >= psb->name_count || !start_inside(psb, o.offsets.end, o.offsets.at(psb, index), &position)) {
        return -1;
    }
    *name = psb->names[name_index];
    *member = position;
    return 0;
}

// Searches the members one after another and parses the object anew on each call, so the cost
// grows with its size. The first member with the name decides, even if its offset turns out to be
// bad.
int kesh_psb_member(const KeshPsb *psb, uint64_t object, const char *name, uint64_t *member) {
    const Object o = object_at(psb, object);
    if (!o.valid || name == nullptr) {
        return -1;
    }
    for (uint64_t i = 0; i < o.names.count; ++i) {
        const uint64_t name_index = o.names.at(psb, i);
        if (name_index < psb->name_count && std::strcmp(psb->names[name_index], name) == 0) {
            uint64_t position = 0;
            if (!start_inside(psb, o.offsets.end, o.offsets.at(psb, i), &position)) {
                return -1;
            }
            *member = position;
            return 0;
        }
    }
    return -1;
}

// Follows a path such as "a/3/b" from `from`: in a list a component is a decimal index, elsewhere
// a member's name. An empty path gives `from` itself, and *value is set only when every step
// succeeds.
int kesh_psb_path(const KeshPsb *psb, uint64_t from, const char *path, uint64_t *value) {
    if (path == nullptr) {
        return -1;
    }
    uint64_t current = from;
    for (const char *p = path; *p != 0;) {
        const char *slash = std::strchr(p, '/');
        const size_t length = slash != nullptr ? static_cast<size_t>(slash - p) : std::strlen(p);
        if (length > kLongestPathComponent) {
            return -1;
        }
        uint64_t next = 0;
        if (kesh_psb_kind(psb, current) == KESH_PSB_LIST) {
            uint64_t number = 0;
            if (!decimal(p, length, &number) || kesh_psb_item(psb, current, number, &next) != 0) {
                return -1;
            }
        } else {
            char component[kLongestPathComponent + 1];
            std::memcpy(component, p, length);
            component[length] = 0;
            if (kesh_psb_member(psb, current, component, &next) != 0) {
                return -1;
            }
        }
        current = next;
        p += length;
        // Skips one slash only: "a/" ends like "a", while "a//b" has an empty component in the
        // middle, which a list refuses and an object looks up as an empty name.
        if (*p == '/') {
            ++p;
        }
    }
    *value = current;
    return 0;
}
