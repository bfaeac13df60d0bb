// The field scripts' variables and operands, and the record fields that opcodes 0x0C and 0x0D reach.
#include "game/src/overlays/field/scripts/script_vars.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/item_forging.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_handlers.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "src/mods/switches.h"

#include <cstring>
#include <iterator>

namespace {

// Turns the references and operands of the byte code into values and moves bit fields in and out
// of variables and records. Variable access goes through `resolve`, which finds the word, shift
// and width in the saved game or the runtime context. The two operand decoders, for 2-bit and
// 4-bit kinds, read variables on behalf of the running script's owner. Record access pairs a base
// with its size, so that an element outside the record reads as 0 and is not written.
constexpr uint32_t kWholeWord = 32;
constexpr int32_t kOwnerOperand = 255;
constexpr uint32_t kRuntimeWords = sizeof g_field_runtime_context.script_words / 4;

// Where a reference lands: the word (null when its store is absent or the index lies past it), the shift
// and the width.
struct VarPlace {
    uint32_t *word = nullptr;
    uint32_t shift = 0;
    uint32_t width = 0;
};

// Shift and width are filled in even when no word is found, so a caller may look at the width
// before it tests `word`.
VarPlace resolve(int32_t owner, uint32_t reference) {
    const FieldScriptVarRef ref{reference};
    VarPlace place;
    place.shift = ref.shift();
    place.width = g_field_script_var_widths[ref.width_class()];
    uint32_t index = ref.word_index();
    if (ref.width_class() < FieldScriptVarRef::kSavedGameClasses) {
        if (g_field_game_state != nullptr) {
            place.word = reinterpret_cast<uint32_t *>(&g_field_game_state->words[index]);
        }
        return place;
    }
    // An owner-relative index counts from the actor's own base: index 3 with a base of 16 means
    // word 19. The range test comes after the addition, so it covers the final index.
    if (ref.owner_relative()) {
        index += field_find_actor_record_or_default(owner)->script.local_base();
    }
    if (index < kRuntimeWords) {
        place.word = reinterpret_cast<uint32_t *>(g_field_runtime_context.script_words) + index;
    }
    return place;
}

// A shift by 32 is undefined in C++, hence the separate answer for a whole word. A count of 4
// gives 0xF, and 0 gives an empty mask.
uint32_t low_bits(uint32_t count) { return count >= kWholeWord ? 0xFFFFFFFFu : (1u << count) - 1; }

void write_field(const VarPlace &place, uint32_t width, int32_t value) {
    if (place.word == nullptr) {
        return;
    }
    // Excess value bits are cut off and the neighbours kept: 0x1F written to a 4-bit field at
    // shift 8 has mask 0xF00 and stores 0xF.
    const uint32_t mask = low_bits(width) << place.shift;
    *place.word = (*place.word & ~mask) | ((static_cast<uint32_t>(value) << place.shift) & mask);
}

// The record bases of opcodes 0x0C and 0x0D, by record kind; an absent one has no bytes.
struct RecordBase {
    void *bytes = nullptr;
    size_t size = 0;
};

// The size returned here is the limit that `element_inside` enforces, so it must match what
// `bytes` points to. An empty base is a normal result for a missing record and needs no test in
// the handler.
RecordBase record_base(int32_t kind, int32_t index) {
    switch (kind) {
    case 0: {
        FieldObjectState *object = field_find_object_state(index);
        return object != nullptr && !field_is_no_actor(object) ? RecordBase{object, sizeof *object} : RecordBase{};
    }
    case 1:
        // The base is the `state` member, not the start of the context, so the size is what
        // remains from there to the end.
        return {&g_field_runtime_context.state, sizeof g_field_runtime_context - offsetof(FieldRuntimeContext, state)};
    case 2: {
        FieldActorRecord *record = field_find_actor_record_or_default(index);
        return {record, sizeof *record};
    }
    case 3:
        return g_field_item_staging != nullptr ? RecordBase{g_field_item_staging, sizeof *g_field_item_staging}
                                               : RecordBase{};
    case 6:
        if (g_field_game_state != nullptr && index >= 0 && index < static_cast<int32_t>(SavedGameLayout::kCharacters)) {
            // The size is that of one character, so a field index cannot run on into the next one.
            return {&g_field_game_state->characters[index], sizeof(FieldCharacterRecord)};
        }
        return {};
    case 7:
        return g_field_game_state != nullptr ? RecordBase{g_field_game_state, sizeof *g_field_game_state} : RecordBase{};
    default:
        // The battle state and the status records are not reachable from here yet; kinds 8 and up name
        // nothing.
        return {};
    }
}

// Where a record field lies: bit count, shift, element index and element width.
struct FieldSpec {
    static constexpr uint32_t kBitCountMask = 0x000000FF;
    static constexpr uint32_t kShiftMask = 0x0000FF00;
    static constexpr uint32_t kIndexMask = 0x3FFF0000;
    static constexpr uint32_t kWidthMask = 0xC0000000;

    // For example 0x80010010 is bit count 16, shift 0, element 1 and width 2, a 32-bit element.
    uint32_t word;

    int32_t bit_count() const { return static_cast<int32_t>(word_field(word, kBitCountMask)); }
    int32_t shift() const { return static_cast<int32_t>(word_field(word, kShiftMask)); }
    int32_t index() const { return static_cast<int32_t>(word_field(word, kIndexMask)); }
    int32_t width() const { return static_cast<int32_t>(word_field(word, kWidthMask)); }
};

// Scripts may lower the party's hit points, or revive a member at 0, but not heal while natural healing is off.
constexpr uint32_t kPartyHpField = 0x80010000;  // word 1 of the object state (`current_hp`), from bit 0
constexpr int32_t kPartyMembers = 3;

bool blocks_party_heal(int32_t kind, int32_t index, FieldSpec spec, const RecordBase &base, int32_t value) {
    // The bit count is masked out of the comparison, so the field is recognised whatever length
    // the script gives.
    if (kind != 0 || index < 0 || index >= kPartyMembers || (spec.word & ~FieldSpec::kBitCountMask) != kPartyHpField ||
        !kesh_native_switch(KESH_SWITCH_NO_NATURAL_HEALING)) {
        return false;
    }
    const auto current = static_cast<uint32_t>(
        field_read_bits(spec.width(), base.bytes, base.size, spec.index(), spec.shift(), spec.bit_count()));
    // With 40 points, writing 60 is blocked and 25 goes through; at 0 both do. The comparison is
    // unsigned, so a negative value counts as a large one and is blocked too.
    return current != 0 && static_cast<uint32_t>(value) > current;
}

constexpr size_t kElementBytes[] = {1, 2, 4};

// The order matters: width is checked before it indexes the table, and index before it is made
// unsigned. Element 1 of width 2 needs a base of at least 8 bytes.
bool element_inside(int32_t width, size_t base_bytes, int32_t index, const void *base) {
    return base != nullptr && width >= 0 && width < static_cast<int32_t>(std::size(kElementBytes)) && index >= 0 &&
           (static_cast<size_t>(index) + 1) * kElementBytes[width] <= base_bytes;
}

uint32_t load_element(int32_t width, const uint8_t *at) {
    // Starts at zero because a 1- or 2-byte element fills only the low bytes.
    uint32_t value = 0;
    std::memcpy(&value, at, kElementBytes[width]);  // the host is little-endian, as the console
    return value;
}

}  // namespace

int32_t field_read_script_var(int32_t owner, uint32_t reference) {
    const VarPlace place = resolve(owner, reference & 0xFFFF);
    if (place.word == nullptr) {
        return 0;
    }
    // The field comes back unsigned: an 8-bit field holding 0xFF reads as 255, not -1.
    return static_cast<int32_t>((*place.word >> place.shift) & low_bits(place.width));
}

int32_t field_get_script_var(int32_t owner, uint32_t reference) { return field_read_script_var(owner, reference); }

void field_write_script_var(int32_t owner, uint32_t reference, int32_t value) {
    const VarPlace place = resolve(owner, reference & 0xFFFF);
    write_field(place, place.width, value);
}

// With the flag set in the reference, the field's highest bit survives the write: an 8-bit field
// holding 0x80 becomes 0x85 when 5 is written. A 1-bit field has nothing else to change and is
// left alone.
void field_set_script_var(int32_t owner, uint32_t reference, int32_t value) {
    if (!(reference & FieldScriptVarRef::kKeepsTopBit)) {
        field_write_script_var(owner, reference, value);
        return;
    }
    const VarPlace place = resolve(owner, reference & 0xFFFF);
    if (place.width >= kWholeWord) {
        // The whole word's top bit is bit 31, wherever the field starts.
        if (place.word != nullptr) {
            // At shift 8 the mask is 0x7FFFFF00. `write_field` with a width of 31 would give
            // 0xFFFFFF00 here and overwrite bit 31.
            const uint32_t mask = (0xFFFFFFFFu << place.shift) & 0x7FFFFFFFu;
            *place.word = (*place.word & ~mask) | ((static_cast<uint32_t>(value) << place.shift) & mask);
        }
    } else if (place.width > 1) {
        write_field(place, place.width - 1, value);
    }
}

size_t field_script_operand_bytes(int32_t type) {
    // By kind: a variable reference, a byte, a 16-bit and a 32-bit value.
    constexpr size_t kBytes[] = {2, 1, 2, 4};
    return kBytes[type & 3];
}

const uint8_t *field_script_read_operand(int32_t type, const uint8_t *data, int32_t *value) {
    // Short operands are zero-extended, so the byte 0xFF becomes 255. The caller must have made
    // sure that the operand's bytes are there.
    uint32_t raw = 0;
    const size_t bytes = field_script_operand_bytes(type);
    std::memcpy(&raw, data, bytes);
    *value = (type & 3) == 0 ? field_read_script_var(static_cast<int32_t>(g_field_script->owner_id()), raw)
                             : static_cast<int32_t>(raw);
    return data + bytes;
}

const uint8_t *field_script_read_operand_or_owner(int32_t type, const uint8_t *data, int32_t *value) {
    const uint8_t *next = field_script_read_operand(type, data, value);
    // The test is on the resolved value, so a variable that holds 255 also stands for the owner.
    if (*value == kOwnerOperand) {
        *value = static_cast<int32_t>(g_field_script->owner_id());
    }
    return next;
}

const uint8_t *field_script_read_u16(const uint8_t *data, uint16_t *value) {
    *value = static_cast<uint16_t>(data[0] | data[1] << 8);
    return data + 2;
}

namespace {

// The 4-bit kinds: bytes taken and, for the kinds without bytes, the value.
struct DecodedKind {
    uint8_t bytes;
    int32_t constant;
};
// Kinds 0 to 5 take bytes from the code; the others take none and yield their constant, which is 1
// for kind 9, 255 for kind 10 and 0 for the rest.
constexpr DecodedKind kDecodedKinds[16] = {
    {1, 0}, {2, 0}, {4, 0}, {2, 0}, {2, 0}, {2, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 1}, {0, 255}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};
constexpr int32_t kVariableKind = 3;
constexpr int32_t kTopBitKeepingKind = 5;

}  // namespace

size_t field_script_decoded_operand_bytes(int32_t kind) { return kDecodedKinds[kind & 0xF].bytes; }

const uint8_t *field_script_decode_operand(int32_t kind, const uint8_t *data, int32_t *value) {
    const DecodedKind &k = kDecodedKinds[kind & 0xF];
    if (k.bytes == 0) {
        *value = k.constant;
        return data;
    }
    uint32_t raw = 0;
    std::memcpy(&raw, data, k.bytes);
    // Only kind 3 fetches the variable. Kind 5 hands on the reference itself, marked so that
    // `field_set_script_var` spares the top bit when it is given this value as its reference.
    if ((kind & 0xF) == kVariableKind) {
        raw = static_cast<uint32_t>(field_read_script_var(static_cast<int32_t>(g_field_script->owner_id()), raw));
    } else if ((kind & 0xF) == kTopBitKeepingKind) {
        raw |= FieldScriptVarRef::kKeepsTopBit;
    }
    *value = static_cast<int32_t>(raw);
    return data + k.bytes;
}

int32_t field_read_bits(int32_t width, const void *base, size_t base_bytes, int32_t index, int32_t shift,
                        int32_t bit_count) {
    constexpr int32_t kNoElement = 3;
    // Width 3 names no element and answers 2 whatever the base. It has to be caught before the
    // range test, which would turn it into 0.
    if (width == kNoElement) {
        return 2;
    }
    if (!element_inside(width, base_bytes, index, base)) {
        return 0;
    }
    const uint32_t element = load_element(width, static_cast<const uint8_t *>(base) + index * kElementBytes[width]);
    // The shift is taken modulo 32 to stay defined. Element 0xAB with shift 4 and bit count 4
    // gives 0xA.
    return static_cast<int32_t>((element >> (shift & 31)) & low_bits(static_cast<uint32_t>(bit_count)));
}

void field_write_bits(int32_t width, void *base, size_t base_bytes, int32_t index, int32_t shift, int32_t bit_count,
                      int32_t value) {
    // This also refuses width 3, so such a write changes nothing.
    if (!element_inside(width, base_bytes, index, base)) {
        return;
    }
    uint8_t *at = static_cast<uint8_t *>(base) + index * kElementBytes[width];
    const uint32_t mask = low_bits(static_cast<uint32_t>(bit_count)) << (shift & 31);
    const uint32_t element = (load_element(width, at) & ~mask) | ((static_cast<uint32_t>(value) << (shift & 31)) & mask);
    // Copies back only the element's own bytes, so mask bits above a narrow element have no
    // effect.
    std::memcpy(at, &element, kElementBytes[width]);
}

FieldScriptStep field_script_record_bits(const FieldScriptArgs &args) {
    constexpr uint8_t kReadOpcode = 0x0C;
    // One handler serves both opcodes and tells them apart by the byte under pc, so pc must still
    // be on the opcode when it runs.
    const bool reads = g_field_script->active().pc[0] == kReadOpcode;
    const int32_t kind = args.v[0];
    const int32_t index = args.v[1];
    const FieldSpec spec{static_cast<uint32_t>(args.v[2])};
    const RecordBase base = record_base(kind, index);
    const auto owner = static_cast<int32_t>(g_field_script->owner_id());
    if (reads) {
        // For a read the last operand is the reference of the variable that receives the field;
        // for a write it is the value to store. Only its low 16 bits make the reference.
        field_write_script_var(owner, static_cast<uint16_t>(args.v[3]),
                               field_read_bits(spec.width(), base.bytes, base.size, spec.index(), spec.shift(), spec.bit_count()));
    } else if (!blocks_party_heal(kind, index, spec, base, args.v[3])) {
        field_write_bits(spec.width(), base.bytes, base.size, spec.index(), spec.shift(), spec.bit_count(), args.v[3]);
    }
    return FieldScriptStep::next;
}
