/*
 * Turns a loaded map file's 32-bit console addresses into native pointers, following them depth
 * first from the header's object list. Each record's address is looked up in the memo, checked
 * against the record area, given zeroed arena space and remembered before its own links are
 * followed, so shared records and cycles resolve to one native record. Raw data isn't copied, only
 * bounds-checked and pointed at in the file. The file-scope state (file bounds, arena, memo,
 * index) belongs to one decode at a time. A fault anywhere clears the header and leaves through
 * the field's failure path without returning.
 */
#include "src/field/map_decoder.h"

#include <algorithm>
#include <cstring>

#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/field/field_run.h"

// Its pointers lead into the arena and the caller's file buffer, so they hold only until the next
// decode reuses the arena, and only while that buffer stays in place.
FieldResource kesh_native_field_map_header;

namespace {

using kesh::le::read_u16;
using kesh::le::read_u32;

enum RecordType : uint8_t {
    RECORD_LIST = 0,
    RECORD_MAP_OBJECT = 1,
    RECORD_OBJ_DEF = 2,
    RECORD_PART_DEF = 3,
    RECORD_NODE_DEF = 4,
    RECORD_MARKER_DEF = 5,
    RECORD_ANIM_DEF = 6,
    RECORD_HEADER_REC = 7,
};

// A list is remembered with the kind of its entries and an animation definition with its list: the same
// address reached as a list of other entries, or in another animation list, would give a native record
// whose pointers are read as another type, so it counts as a second kind of record.
struct RecordSlot {
    uint32_t address;
    RecordType type;
    // The ListOf value for a list, the list number 0 to 3 for an animation definition, 0 for the
    // other types.
    uint8_t variant;
    void *native;
};

constexpr uint32_t kMemoSlots = 4096;
constexpr uint32_t kArenaBytes = 131072;
constexpr uint32_t kGranule = 16;
constexpr uint32_t kMostListEntries = 256;
// Bounds the span walk, which would otherwise go on through spans whose frame count is 0, as those
// bring it no nearer its end.
constexpr uint32_t kMostSpans = 256;
constexpr uint32_t kMapBufferEnd = kFieldMapBufferAddress + kFieldMapBufferBytes;

// Console record sizes.
constexpr uint32_t kMapObjectBytes = 52;
// Native records are larger because each address widens from 4 bytes to 8: an object definition
// holds two, so its 32 bytes become 40; a map object holds nine, so 52 become 88.
constexpr uint32_t kObjDefBytes = 32;
constexpr uint32_t kPartDefBytes = 32;
constexpr uint32_t kNodeDefBytes = 24;
constexpr uint32_t kNodeDefFirstRun = 24;
constexpr uint32_t kMarkerDefBytes = 24;
constexpr uint32_t kHeaderRecBytes = 12;
constexpr uint32_t kAnimDefBytes = 24;
constexpr uint32_t kWord = 4;

// Header offsets of the file.
constexpr uint32_t kHeaderCopiedBytes = 20;
// The words from here to the end of the 36-byte header are addresses, so they are translated one
// by one rather than copied with the first 20 bytes.
constexpr uint32_t kHeaderTexture = 20;
constexpr uint32_t kHeaderSeqDefs = 24;
constexpr uint32_t kHeaderPoints = 28;
constexpr uint32_t kHeaderObjects = 32;
constexpr uint32_t kHeaderTextureBytes = 12;

alignas(16) uint8_t s_arena[kArenaBytes];
uint32_t s_arena_used = 0;
RecordSlot s_memo[kMemoSlots];
uint32_t s_memo_used = 0;
// An open-addressed index over the memo by address, at most half full: slot + 1, or 0 where free.
constexpr uint32_t kIndexSlots = 2 * kMemoSlots;
static_assert((kIndexSlots & (kIndexSlots - 1)) == 0, "the index is probed by mask");
static_assert(kMemoSlots < 0xFFFF, "index entries are 16-bit");
uint16_t s_memo_index[kIndexSlots];
uint8_t *s_file = nullptr;
uint32_t s_file_end = 0;     // the console address after the last byte read from the file
uint32_t s_records_end = 0;  // the texture's console address

// Callers rely on this not returning: they go on to read the address they have just checked with
// no further test.
[[noreturn]] void fail(const char *message, uint32_t address) {
    std::memset(&kesh_native_field_map_header, 0, sizeof kesh_native_field_map_header);
    kesh_native_diag("field map decode: %s at 0x%08X", message, address);
    kesh_native_field_fail(message);
}

const uint8_t *at(uint32_t address) { return s_file + (address - kFieldMapBufferAddress); }

// The sum is taken in 64 bits, so an address near 0xFFFFFFFF can't wrap round and pass. The area's
// end is the texture's address, so nothing may be checked here before the header's texture is
// validated.
bool in_records(uint32_t address, uint64_t bytes) {
    return address >= kFieldMapRecordsAddress && address + bytes <= s_records_end;
}

// Inside the bytes read, at least its first byte: the rest of the map buffer holds whatever an earlier map
// or load left there.
bool in_file(uint32_t address, uint64_t bytes) {
    // The middle test matters when `bytes` is 0: without it, an address exactly at the end of the
    // file would pass although no byte is there.
    return address >= kFieldMapBufferAddress && address < s_file_end && address + bytes <= s_file_end;
}

// A raw range of the file: its start, and the bytes the map says follow it, inside the bytes read.
const uint8_t *raw(uint32_t address, uint64_t bytes, const char *message) {
    // A zero address means the data is absent and is accepted whatever length the record states,
    // so users of the pointer must allow for null.
    if (address == 0) {
        return nullptr;
    }
    if (!in_file(address, bytes)) {
        fail(message, address);
    }
    return at(address);
}

constexpr uint32_t charge_of(uint32_t native_bytes) { return (native_bytes + kGranule - 1) & ~(kGranule - 1); }

// `charge` must be a multiple of 16, which keeps each record aligned for its pointers. Zeroing is
// needed because the arena is reused between maps: list terminators, the last `next` of a chain
// and fields not written later rely on it.
void *take(uint32_t charge) {
    if (charge > kArenaBytes - s_arena_used) {
        fail("the map's records don't fit the arena", 0);
    }
    void *record = s_arena + s_arena_used;
    std::memset(record, 0, charge);
    s_arena_used += charge;
    return record;
}

// Where `address` is in the index, or the free entry it would take.
uint16_t &index_entry(uint32_t address) {
    // The product's top 13 bits choose one of the 8,192 entries. Probing goes on to the next entry
    // on a collision and must end, since at most 4,096 entries are ever taken.
    uint32_t i = (address * 0x9E3779B1u) >> 19 & (kIndexSlots - 1);
    while (s_memo_index[i] != 0 && s_memo[s_memo_index[i] - 1].address != address) {
        i = (i + 1) & (kIndexSlots - 1);
    }
    return s_memo_index[i];
}

void remember(uint32_t address, RecordType type, uint8_t variant, void *native) {
    if (s_memo_used == kMemoSlots) {
        fail("more records than the decoder keeps", address);
    }
    s_memo[s_memo_used++] = {address, type, variant, native};
    // The memo entry is written first, and its count after the increment is its slot plus 1: the
    // first record, in slot 0, is stored as 1, leaving 0 to mean free.
    index_entry(address) = static_cast<uint16_t>(s_memo_used);
}

// The record already decoded at `address`, or null; one of another kind fails.
void *recall(uint32_t address, RecordType type, uint8_t variant) {
    const uint16_t entry = index_entry(address);
    if (entry == 0) {
        return nullptr;
    }
    const RecordSlot &slot = s_memo[entry - 1];
    // Returning the record anyway would hand the caller memory laid out as another type.
    if (slot.type != type || slot.variant != variant) {
        fail("an address reached as two kinds of record", address);
    }
    return slot.native;
}

// For records of fixed size; lists, node definitions and animation definitions measure themselves
// first and call take and remember directly. The caller must have tried recall already, as this
// adds a memo entry without looking for an older one.
template <typename Record>
Record *start_record(uint32_t address, uint32_t console_bytes, uint32_t charge, RecordType type, uint8_t variant,
                     const char *message) {
    if (!in_records(address, console_bytes)) {
        fail(message, address);
    }
    auto *record = static_cast<Record *>(take(charge));
    remember(address, type, variant, record);
    return record;
}

FieldObjDef *decode_obj_def(uint32_t address);
FieldPartDef *decode_part_def(uint32_t address);
FieldMapObject *decode_map_object(uint32_t address);

enum ListOf : uint8_t { LIST_OF_MAP_OBJECTS, LIST_OF_OBJ_DEFS, LIST_OF_PART_DEFS };

struct ListKind {
    const char *name;
    void *(*entry)(uint32_t address);
};

// Indexed by ListOf, so the order must match that enum. The name doubles as the failure message
// when a list runs out of the record area.
const ListKind kListKinds[] = {
    {"the map object list", [](uint32_t a) -> void * { return decode_map_object(a); }},
    {"an object definition list", [](uint32_t a) -> void * { return decode_obj_def(a); }},
    {"a part definition list", [](uint32_t a) -> void * { return decode_part_def(a); }},
};

// Counts the entries up to the null word first, because the arena space has to be taken whole
// before any entry takes its own. Nesting stays shallow: map objects lead to object definitions
// and those to part definitions, never back up.
void **decode_list(uint32_t address, ListOf of) {
    if (address == 0) {
        return nullptr;
    }
    if (void *known = recall(address, RECORD_LIST, of)) {
        return static_cast<void **>(known);
    }
    const ListKind &kind = kListKinds[of];
    uint32_t count = 0;
    while (count < kMostListEntries) {
        const uint32_t word = address + kWord * count;
        if (!in_records(word, kWord)) {
            fail(kind.name, word);
        }
        if (read_u32(at(word)) == 0) {
            break;
        }
        ++count;
    }
    // The ending null pointer is part of the native list; the charge rounds 8 × count + 16 down.
    auto **list = static_cast<void **>(take((8 * count + 16) & ~(kGranule - 1)));
    // Remembered with its entries still null; they are filled in below, so a caller may keep the
    // pointer but shouldn't read through it until the whole decode is done.
    remember(address, RECORD_LIST, of, list);
    for (uint32_t i = 0; i < count; ++i) {
        list[i] = kind.entry(read_u32(at(address + kWord * i)));
    }
    return list;
}

FieldPartDef *decode_part_def(uint32_t address) {
    if (address == 0) {
        return nullptr;
    }
    if (void *known = recall(address, RECORD_PART_DEF, 0)) {
        return static_cast<FieldPartDef *>(known);
    }
    auto *part = start_record<FieldPartDef>(address, kPartDefBytes, charge_of(sizeof(FieldPartDef)), RECORD_PART_DEF,
                                            0, "a part definition outside the records");
    const uint8_t *bytes = at(address);
    // Copies 28 bytes, past the end of `spare_4` and through `clut_tr`, which works because the
    // native fields after the pointer keep the file's order and sizes. It must come before
    // tile_count, which reads the layout, columns and rows: 4 by 3 gives 12 tiles, or 48 bytes to
    // check.
    std::memcpy(part->spare_4, bytes + 4, kPartDefBytes - 4);
    part->tiles = reinterpret_cast<const FieldTileDesc *>(
        raw(read_u32(bytes), uint64_t{part->tile_count()} * sizeof(FieldTileDesc), "part definition tiles"));
    return part;
}

FieldObjDef *decode_obj_def(uint32_t address) {
    if (address == 0) {
        return nullptr;
    }
    if (void *known = recall(address, RECORD_OBJ_DEF, 0)) {
        return static_cast<FieldObjDef *>(known);
    }
    auto *obj = start_record<FieldObjDef>(address, kObjDefBytes, charge_of(sizeof(FieldObjDef)), RECORD_OBJ_DEF, 0,
                                          "an object definition outside the records");
    const uint8_t *bytes = at(address);
    std::memcpy(obj->spare, bytes + 8, kObjDefBytes - 8);
    obj->part_defs = reinterpret_cast<FieldPartDef **>(decode_list(read_u32(bytes), LIST_OF_PART_DEFS));
    // No length is known here, so only the first byte is checked to lie in the file.
    obj->shared_source = raw(read_u32(bytes + 4), 0, "object definition palette");
    return obj;
}

// The chains below are walked in a loop rather than by recursion, so that a long chain in a file costs no
// stack; each record is still remembered before the next one is decoded.
void decode_node_chain(uint32_t address, FieldNodeDef **link) {
    while (address != 0) {
        if (void *known = recall(address, RECORD_NODE_DEF, 0)) {
            *link = static_cast<FieldNodeDef *>(known);
            return;
        }
        // 28 bytes: the fixed part and the first run word, as even a node with no runs has the
        // ending 0 word.
        if (!in_records(address, kNodeDefFirstRun + kWord)) {
            fail("a node definition outside the records", address);
        }
        uint32_t runs = 0;
        for (;;) {
            const uint32_t word = address + kNodeDefFirstRun + kWord * runs;
            if (!in_records(word, kWord)) {
                fail("a node run outside the records", word);
            }
            ++runs;
            if (read_u32(at(word)) == 0) {
                break;
            }
        }
        // The native size is 28 + 4 × runs, always a multiple of 4, so adding 12 and rounding down
        // rounds it up to 16: one word gives 44, then 32, an exact fit; two give 48 for the 36
        // needed.
        auto *node = static_cast<FieldNodeDef *>(take((kWord * runs + 40) & ~(kGranule - 1)));
        remember(address, RECORD_NODE_DEF, 0, node);
        const uint8_t *bytes = at(address);
        std::memcpy(&node->flags, bytes + 4, kNodeDefBytes - 4);
        std::memcpy(node->runs, bytes + kNodeDefFirstRun, kWord * runs);
        *link = node;
        link = &node->next;
        address = read_u32(bytes);
    }
}

void decode_marker_chain(uint32_t address, FieldMarkerDef **link) {
    while (address != 0) {
        if (void *known = recall(address, RECORD_MARKER_DEF, 0)) {
            *link = static_cast<FieldMarkerDef *>(known);
            return;
        }
        auto *marker = start_record<FieldMarkerDef>(address, kMarkerDefBytes, charge_of(sizeof(FieldMarkerDef)),
                                                    RECORD_MARKER_DEF, 0, "a marker definition outside the records");
        const uint8_t *bytes = at(address);
        std::memcpy(&marker->x0, bytes + 4, kMarkerDefBytes - 4);
        *link = marker;
        link = &marker->next;
        address = read_u32(bytes);
    }
}

void decode_header_chain(uint32_t address, FieldHeaderRec **link) {
    while (address != 0) {
        if (void *known = recall(address, RECORD_HEADER_REC, 0)) {
            *link = static_cast<FieldHeaderRec *>(known);
            return;
        }
        auto *rec = start_record<FieldHeaderRec>(address, kHeaderRecBytes, charge_of(sizeof(FieldHeaderRec)),
                                                 RECORD_HEADER_REC, 0, "a header record outside the records");
        const uint8_t *bytes = at(address);
        std::memcpy(rec->body, bytes + 4, sizeof rec->body);
        *link = rec;
        link = &rec->next;
        address = read_u32(bytes);
    }
}

// Lists 0 and 3 keep their tile frames in `data` for these kinds: frame_count frames of the rectangle's
// tiles, which the scene build reads.
bool has_tile_frames(uint32_t list, uint8_t kind) { return list == 3 || (list == 0 && kind <= 1); }

// Expects `anim->flags` to be set already, since the kind decides what the two words at 16 and 20
// point to. Kinds not named take the default branch of their list.
void decode_anim_links(FieldAnimDef *anim, const uint8_t *bytes, uint32_t list) {
    const uint8_t kind = anim->flags.kind();
    const uint32_t grid = read_u32(bytes + 16);
    const uint32_t data = read_u32(bytes + 20);
    if (list == 2) {
        std::memcpy(&anim->tint, bytes + 12, sizeof anim->tint);
        anim->grid = kind == FIELD_TINT_ANIM_CEL_LIST ? static_cast<void *>(decode_obj_def(grid))
                                                      : static_cast<void *>(decode_part_def(grid));
        anim->data = raw(data, 0, "tint animation data");
    } else if (list == 1) {
        // The palette data is 8 bytes and so covers the word at 16 too; in this list that word
        // isn't an address, and `grid` stays null from the zeroed arena.
        std::memcpy(&anim->palette, bytes + 12, sizeof anim->palette);
        if (kind == FIELD_PALETTE_ANIM_CEL_CLUT) {
            anim->data = decode_part_def(data);
        } else if (kind == FIELD_PALETTE_ANIM_CEL_LIST_CLUT) {
            anim->data = decode_obj_def(data);
        } else {
            anim->data = raw(data, 0, "palette animation data");
        }
    } else {
        std::memcpy(&anim->tile, bytes + 12, sizeof anim->tile);
        anim->grid = list == 0 && kind == FIELD_TILE_ANIM_TWEEN_OBJECT ? static_cast<void *>(decode_obj_def(grid))
                                                                        : static_cast<void *>(decode_part_def(grid));
        // Uses the rectangle copied just above. 4 frames of 2 by 3 tiles make 24 tiles of 4 bytes,
        // so 96 bytes must lie in the file; for the other kinds only the start is checked.
        const uint64_t frames = has_tile_frames(list, kind)
                                    ? uint64_t{anim->flags.frame_count} * anim->tile.rect_width *
                                          anim->tile.rect_height * sizeof(FieldTileDesc)
                                    : 0;
        anim->data = raw(data, frames, "tile animation data");
    }
}

void decode_anim_chain(uint32_t address, FieldAnimDef **link, uint32_t list) {
    while (address != 0) {
        if (void *known = recall(address, RECORD_ANIM_DEF, static_cast<uint8_t>(list))) {
            *link = static_cast<FieldAnimDef *>(known);
            return;
        }
        if (!in_records(address, kAnimDefBytes)) {
            fail("an animation definition outside the records", address);
        }
        const uint8_t *bytes = at(address);
        FieldAnimHead head;
        FieldAnimDefFlags flags;
        std::memcpy(&head, bytes, sizeof head);
        std::memcpy(&flags, bytes + 4, sizeof flags);
        uint32_t last = flags.last_frame;
        // A movie may start past its last frame, and its spans must then reach the start frame as
        // well.
        if (list == 0 && flags.kind() == FIELD_TILE_ANIM_MOVIE && head.start_frame > last) {
            last = head.start_frame;
        }
        uint32_t covered = head.span_count & FieldAnimHead::kCountMask;
        uint32_t spans = 0;
        // The file gives no number of spans, so it is found by adding up frame counts, the head's
        // first, until they pass the last frame. With a head count of 3 and a last frame of 7, 3
        // isn't enough; a span of 5 makes 8, so there is one span.
        while (covered <= last) {
            if (spans == kMostSpans) {
                fail("an animation with more spans than any map has", address);
            }
            const uint32_t span = address + kAnimDefBytes + kWord * spans;
            if (!in_records(span, kWord)) {
                fail("an animation's spans run past the records", address);
            }
            covered += *at(span) & 0x7F;
            ++spans;
        }
        // 40 bytes precede the spans, and 55 is that plus 15 to round up to 16: no spans take 48
        // bytes, three take 64 for the 52 needed.
        auto *anim = static_cast<FieldAnimDef *>(take((kWord * spans + 55) & ~(kGranule - 1)));
        remember(address, RECORD_ANIM_DEF, static_cast<uint8_t>(list), anim);
        anim->head = head;
        anim->flags = flags;
        std::memcpy(anim->spans, bytes + kAnimDefBytes, kWord * spans);
        decode_anim_links(anim, bytes, list);
        *link = anim;
        link = &anim->next;
        address = read_u32(bytes + 8);
    }
}

FieldMapObject *decode_map_object(uint32_t address) {
    if (address == 0) {
        return nullptr;
    }
    if (void *known = recall(address, RECORD_MAP_OBJECT, 0)) {
        return static_cast<FieldMapObject *>(known);
    }
    auto *object = start_record<FieldMapObject>(address, kMapObjectBytes, charge_of(sizeof(FieldMapObject)),
                                                RECORD_MAP_OBJECT, 0, "a map object outside the records");
    const uint8_t *bytes = at(address);
    object->object_defs = reinterpret_cast<FieldObjDef **>(decode_list(read_u32(bytes), LIST_OF_OBJ_DEFS));
    // Read from the file bytes because the native field is filled only by the copy at the end. The
    // size counts 16-bit entries, hence the doubling.
    const uint16_t image_size = read_u16(bytes + 40);
    object->image = reinterpret_cast<const uint16_t *>(raw(read_u32(bytes + 4), uint64_t{image_size} * 2, "map object image"));
    decode_node_chain(read_u32(bytes + 8), &object->node_defs);
    decode_marker_chain(read_u32(bytes + 12), &object->edge_defs);
    decode_header_chain(read_u32(bytes + 16), &object->records);
    for (uint32_t list = 0; list < 4; ++list) {
        decode_anim_chain(read_u32(bytes + 20 + kWord * list), &object->anim_defs[list], list);
    }
    // Fills everything from `spare` to `depth`, the last 16 bytes of both layouts.
    std::memcpy(object->spare, bytes + 36, 16);
    return object;
}

}  // namespace

// `file` must be the start of the map buffer, as every address is turned into an offset from it.
// Pointers kept from an earlier decode are invalid after this call.
void kesh_native_field_decode_map(uint8_t *file, uint32_t file_bytes) {
    s_file = file;
    s_file_end = kFieldMapBufferAddress + std::min(file_bytes, kFieldMapBufferBytes);
    // Must precede any read of the header: fewer than 36 bytes read would leave some header words
    // holding old buffer contents.
    if (s_file_end < kFieldMapRecordsAddress) {
        fail("a map file shorter than its header", s_file_end);
    }
    s_arena_used = 0;
    s_memo_used = 0;
    std::memset(s_memo_index, 0, sizeof s_memo_index);
    FieldResource &header = kesh_native_field_map_header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(&header, file, kHeaderCopiedBytes);

    const uint32_t texture = read_u32(file + kHeaderTexture);
    const uint32_t texture_bytes = read_u32(file + kHeaderTextureBytes);
    // The texture may be empty and end the file; the record area ends where it starts.
    if (texture < kFieldMapRecordsAddress || texture >= kMapBufferEnd || uint64_t{texture} + texture_bytes > s_file_end) {
        fail("a map whose texture isn't in the load buffer", texture);
    }
    s_records_end = texture;
    // The count is signed; a negative one is taken as no definitions instead of becoming a huge
    // length when widened.
    const uint64_t seq_bytes = header.seq_count > 0 ? uint64_t(header.seq_count) * kFieldSeqDefBytes : 0;
    const uint8_t *seq_defs = raw(read_u32(file + kHeaderSeqDefs), seq_bytes, "sequence definitions");
    const uint8_t *points = raw(read_u32(file + kHeaderPoints), 0, "points");
    FieldMapObject **objects = reinterpret_cast<FieldMapObject **>(decode_list(read_u32(file + kHeaderObjects),
                                                                               LIST_OF_MAP_OBJECTS));
    // The header is complete only once every record is decoded: a failure above leaves it cleared.
    header.scene = const_cast<uint8_t *>(at(texture));
    header.seq_defs = reinterpret_cast<const FieldSeqDef *>(seq_defs);
    header.points = reinterpret_cast<const int16_t *>(points);
    header.objects = objects;
}

// After a failed decode this tells how many records were begun, but a file too short for its
// header fails before the reset and leaves the earlier count.
uint32_t kesh_native_field_map_record_count() { return s_memo_used; }

uint32_t kesh_native_field_map_arena_bytes() { return s_arena_used; }
