// The event-script reader: the directory, then a walk from its code entries that decodes each reachable
// position once, smallest first, by the decoder of its opcode's rule, all driven by the instruction set's
// generated tables.
#include "src/data/event_scripts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <queue>
#include <unordered_set>
#include <vector>

namespace {

enum Family : uint8_t { FAMILY_NONE = 0, FAMILY_FIXED = 1, FAMILY_TYPED = 2, FAMILY_PAIR = 3, FAMILY_EXTENDED = 4 };

// Which decoder reads the opcode.
enum Rule : uint8_t {
    RULE_FIXED,
    RULE_TYPED,
    RULE_PAIR,
    RULE_EXTENDED,
    RULE_SPECIAL,
    RULE_INDEXED_JUMP,
    RULE_REJECTED,
    RULE_UNKNOWN,
};

// The successor an instruction adds beside its fallthrough.
enum Flow : uint8_t {
    FLOW_NONE,
    FLOW_RETURN,
    FLOW_JUMP,
    FLOW_CALL,
    FLOW_BRANCH_TRUE,
    FLOW_BRANCH_FALSE,
    FLOW_CASE,
    FLOW_CALL_EVENT,
    FLOW_STALLED,
    FLOW_INDEXED_JUMP,
    FLOW_SCENE_CHANGE,
};

// What the decoder names beside the command once the operands are read.
enum Detail : uint8_t {
    DETAIL_NONE,
    DETAIL_FIELD_COMMAND,
    DETAIL_CALCULATION,
    DETAIL_MISC_COMMAND,
    DETAIL_DESTINATION,
    DETAIL_DESTINATION_SOURCE,
};

// The pair and extended rules reach five operands with two descriptor bytes, because the fifth has
// no nibble of its own.
constexpr int MAX_FIELDS = 5;
// Four 2-bit selectors fill the single descriptor byte of the typed rule.
constexpr int MAX_SHIFTS = 4;
// The operand value that stands for the owner, and also the value given to an owner_constant
// operand, which takes no bytes from the code.
constexpr uint8_t OWNER = 255;

// One opcode. `format` gives the fixed and special rules' operands by letter: B u8, H u16, h s16, W u32, R a
// variable number, A and C a value whose kind is the descriptor's selector at bit 0 or 2.
struct KeshOpcodeSpec {
    uint8_t family;
    const char *name;
    const char *format;
    // For the typed, pair and extended rules a null entry ends the list. The fixed and special
    // rules go by `format` instead, so those rows need a name for each letter.
    const char *fields[MAX_FIELDS];
    uint8_t shifts[MAX_SHIFTS];
    uint8_t owners;  // bit k: operand k may stand for the owner
    uint8_t rule;
    const char *command;
    // Which flows have an effect depends on the rule: the special rule acts on FLOW_CASE alone,
    // the pair and extended rules on FLOW_SCENE_CHANGE alone, and the fixed rule on jumps, calls,
    // branches, returns, call_event and stalled.
    uint8_t flow;
    uint8_t through;  // the next instruction follows
    uint8_t detail;
};

// A null name marks a subcommand without a handler. Of the flows, the decoder looks for
// FLOW_SCENE_CHANGE here and ignores the others.
struct KeshMiscCommandSpec {
    const char *name;
    uint8_t flow;
};

#include "event_script_tables.inc"

// Indexed by the encoding's number, so the order has to follow the encoding enum; the same holds
// for the successor names below and their enum.
constexpr const char *kEncodingNames[KESH_OPERAND_ENCODING_COUNT] = {
    "reference", "variable", "u8", "u16", "s16", "s32", "u32", "u16_alt", "u16_high",
    "unchanged_6", "unchanged_7", "zero", "one", "owner_constant",
};
constexpr const char *kSuccessorNames[KESH_SUCCESSOR_KIND_COUNT] = {
    "fallthrough", "return", "jump", "call", "branch_true", "branch_false", "case", "call_event", "stalled",
    "indexed_jump", "scene_change",
};

// Indexed by Flow, so a new flow needs its entry at the same position. FLOW_NONE fills the first
// slot to keep the rest aligned.
constexpr uint8_t kSuccessorOfFlow[] = {
    KESH_SUCCESSOR_FALLTHROUGH, KESH_SUCCESSOR_RETURN,  KESH_SUCCESSOR_JUMP,         KESH_SUCCESSOR_CALL,
    KESH_SUCCESSOR_BRANCH_TRUE, KESH_SUCCESSOR_BRANCH_FALSE, KESH_SUCCESSOR_CASE,   KESH_SUCCESSOR_CALL_EVENT,
    KESH_SUCCESSOR_STALLED,     KESH_SUCCESSOR_INDEXED_JUMP, KESH_SUCCESSOR_SCENE_CHANGE,
};

// The 2-bit selector of the typed and special rules, and the 4-bit kind of the pair and extended rules.
constexpr uint8_t kSelectorEncodings[4] = {KESH_OPERAND_VARIABLE, KESH_OPERAND_U8, KESH_OPERAND_U16, KESH_OPERAND_S32};
constexpr uint8_t kLastNibbleKind = 10;
constexpr uint8_t kNibbleEncodings[kLastNibbleKind + 1] = {
    KESH_OPERAND_U8,          KESH_OPERAND_U16,         KESH_OPERAND_S32,  KESH_OPERAND_VARIABLE,
    KESH_OPERAND_U16_ALT,     KESH_OPERAND_U16_HIGH,    KESH_OPERAND_UNCHANGED_6, KESH_OPERAND_UNCHANGED_7,
    KESH_OPERAND_ZERO,        KESH_OPERAND_ONE,         KESH_OPERAND_OWNER_CONSTANT,
};
// Bytes each encoding takes from the code.
constexpr uint8_t kEncodingBytes[KESH_OPERAND_ENCODING_COUNT] = {2, 2, 1, 2, 2, 4, 4, 2, 2, 0, 0, 0, 0, 0};

// Cannot be mistaken for a position: offsets in a section stay below its 32-bit size, so the
// largest possible one is 0xFFFFFFFE.
constexpr uint32_t kNoOwner = 0xFFFFFFFF;
constexpr uint8_t kSwitchDefault = 255;
constexpr size_t kCaseBytes = 3;
constexpr uint32_t kFirstRoom = 16;

// An array of the record: grows from room for 16 by doubling, through realloc so that the record can own it.
template <typename T>
struct Grown {
    // References to the record's own pointer and count, so whatever was pushed before an exception
    // is already in the record and can be freed from there. Since `room` starts at 0, the array
    // must be empty when a Grown is bound to it.
    T *&data;
    uint32_t &count;
    uint32_t room = 0;

    void push(const T &value) {
        // The walk may set `count` back to drop a failed decode; `room` stays as it was and the
        // storage is used again.
        if (count == room) {
            const uint32_t next = room == 0 ? kFirstRoom : room * 2;
            // When realloc returns null the old block is still valid and `data` still points to
            // it, so the record stays freeable. A successful call may move the elements, which
            // makes earlier pointers and references into the array stale.
            void *grown = std::realloc(data, sizeof(T) * next);
            if (grown == nullptr || next < room) {
                throw std::bad_alloc();
            }
            data = static_cast<T *>(grown);
            room = next;
        }
        data[count++] = value;
    }
};

// One instruction's decode: reads forward in the section from `pos`; the first failure stops every read.
struct Decode {
    const uint8_t *section;
    uint32_t size;
    uint32_t base;  // the section's file offset
    uint32_t pos;
    const char *fail = nullptr;
    char reason[KESH_EVENT_REASON_SIZE] = {};
    KeshEventInstruction ins{};
    Grown<KeshEventOperand> &operands;
    Grown<KeshEventCase> &cases;
    Grown<KeshEventSuccessor> &successors;

    // The offset of `bytes` bytes taken from the code, or false once they pass the section.
    bool take(uint32_t bytes, uint32_t *at) {
        // The failure sticks, so the first reason is the one reported, and later reads neither
        // move `pos` nor replace it.
        if (fail != nullptr) {
            return false;
        }
        // `pos` does not pass `size`, so the subtraction cannot wrap, whereas `pos + bytes` could.
        // With one byte left, a 2-byte read fails here.
        if (bytes > size - pos) {
            fail = "truncated_operands";
            return false;
        }
        *at = pos;
        pos += bytes;
        return true;
    }

    uint32_t file(uint32_t relative) const { return base + relative; }

    // An operand of `encoding`, its bytes read and its value or reference set; false when they run out.
    bool operand(const char *name, uint8_t encoding, KeshEventOperand *out) {
        uint32_t at = 0;
        if (!take(kEncodingBytes[encoding], &at)) {
            return false;
        }
        KeshEventOperand o{name, encoding, 0, kEncodingBytes[encoding], 0, 0, file(at)};
        const uint8_t *p = section + at;
        switch (encoding) {
        case KESH_OPERAND_REFERENCE:
        case KESH_OPERAND_VARIABLE:
            o.flags = KESH_OPERAND_HAS_REFERENCE;
            o.reference = kesh_data_u16(p);
            break;
        case KESH_OPERAND_U8:
            o.value = p[0];
            break;
        case KESH_OPERAND_U16:
        case KESH_OPERAND_U16_ALT:
            o.value = kesh_data_u16(p);
            break;
        case KESH_OPERAND_S16:
            // The cast restores the sign: raw 0xFFFE becomes -2, a branch two bytes back.
            o.value = static_cast<int16_t>(kesh_data_u16(p));
            break;
        case KESH_OPERAND_S32:
            o.value = static_cast<int32_t>(kesh_data_u32(p));
            break;
        case KESH_OPERAND_U32:
            o.value = kesh_data_u32(p);
            break;
        case KESH_OPERAND_U16_HIGH:
            // Sets a bit above the low 16: raw 0x0005 becomes 0x10005. name_variable later splits
            // such a value into the variable number and the flag.
            o.value = int64_t{kesh_data_u16(p)} + 0x10000;
            break;
        case KESH_OPERAND_ZERO:
            o.value = 0;
            break;
        case KESH_OPERAND_ONE:
            o.value = 1;
            break;
        case KESH_OPERAND_OWNER_CONSTANT:
            o.value = OWNER;
            break;
        default:  // the unchanged kinds hold nothing
            break;
        }
        // Depends on the enum's order, in which reference and variable come before u8. Those two
        // and the unchanged kinds carry no constant, so code that reads `value` has to test this
        // flag first.
        if (encoding >= KESH_OPERAND_U8 && encoding != KESH_OPERAND_UNCHANGED_6 && encoding != KESH_OPERAND_UNCHANGED_7) {
            o.flags |= KESH_OPERAND_HAS_VALUE;
        }
        *out = o;
        return true;
    }

    void add(const KeshEventOperand &o) {
        // An instruction's operands are one consecutive run from `first_operand`, so nothing else
        // may push to this array while it is being decoded.
        operands.push(o);
        ins.operand_count += 1;
    }

    // Needs at least one operand pushed, and the reference goes stale at the next push.
    KeshEventOperand &last() { return operands.data[operands.count - 1]; }

    void successor(uint8_t kind, bool has_target = false, int64_t target = 0) {
        successors.push({kind, 1, static_cast<uint8_t>(has_target), 0, target, 0});
        ins.successor_count += 1;
    }

    // A branch `delta` bytes from `from`: of `kind` with its target, or for a delta of 0 a return that
    // remembers the kind.
    static KeshEventSuccessor branch(uint8_t kind, int64_t from, int64_t delta) {
        // From 0x120 a delta of 0x10 gives target 0x130. A delta of 0 has no target, so the walk
        // queues nothing for it, and the second field keeps the kind it would have been.
        if (delta == 0) {
            return {KESH_SUCCESSOR_RETURN, kind, 0, 0, 0, 0};
        }
        return {kind, 1, 1, 0, from + delta, 0};
    }

    // The owners treatment of the typed and special rules for operand `k`.
    void typed_owner(const KeshOpcodeSpec &spec, int k) {
        // With owners 0b101, operands 0 and 2 qualify. A constant 255 can be marked at once, but a
        // variable's content is unknown until the script runs, so it gets the conditional flag.
        if ((spec.owners >> k & 1) == 0) {
            return;
        }
        KeshEventOperand &o = last();
        if (o.encoding == KESH_OPERAND_VARIABLE) {
            o.flags |= KESH_OPERAND_OWNER_WHEN_255;
        } else if ((o.flags & KESH_OPERAND_HAS_VALUE) != 0 && o.value == OWNER) {
            o.flags |= KESH_OPERAND_MEANS_OWNER;
        }
    }

    // The fixed rule: an operand per format letter, a name ending in "_ref" naming a variable.
    void fixed(const KeshOpcodeSpec &spec) {
        for (int k = 0; spec.format[k] != '\0'; ++k) {
            const char *name = spec.fields[k];
            const size_t length = std::strlen(name);
            // Letters other than B and h fall through to u16. The name test below overrides the
            // letter, so a field ending in "_ref" takes two bytes whatever its letter is.
            uint8_t encoding = spec.format[k] == 'B' ? KESH_OPERAND_U8 : spec.format[k] == 'h' ? KESH_OPERAND_S16 : KESH_OPERAND_U16;
            if (length >= 5 && std::strcmp(name + length - 4, "_ref") == 0) {
                encoding = KESH_OPERAND_REFERENCE;
            }
            KeshEventOperand o{};
            if (!operand(name, encoding, &o)) {
                return;
            }
            // This rule finds the owner by field name and does not consult the row's `owners`
            // mask.
            if ((o.flags & KESH_OPERAND_HAS_VALUE) != 0 && o.value == OWNER &&
                (std::strcmp(name, "actor") == 0 || std::strcmp(name, "speaker") == 0)) {
                o.flags |= KESH_OPERAND_MEANS_OWNER;
            }
            add(o);
        }
        switch (spec.flow) {
        case FLOW_JUMP:
        case FLOW_CALL:
        case FLOW_BRANCH_TRUE:
        case FLOW_BRANCH_FALSE: {
            // The delta is the row's last operand and counts from the opcode byte, not from the
            // end of the instruction. Such a row therefore needs at least one operand. The push
            // below goes to another array, so this reference stays valid.
            const KeshEventOperand &delta = last();
            const KeshEventSuccessor s = branch(kSuccessorOfFlow[spec.flow], ins.offset, delta.value);
            successors.push(s);
            ins.successor_count += 1;
            break;
        }
        case FLOW_RETURN:
        case FLOW_CALL_EVENT:
        case FLOW_STALLED:
            successor(kSuccessorOfFlow[spec.flow]);
            break;
        default:
            break;
        }
        if (spec.detail == DETAIL_FIELD_COMMAND) {
            // The command id is the last operand. An id beyond the table gets the name "unhandled"
            // and does not fail the decode.
            const int64_t id = last().value;
            ins.subcommand = id >= 0 && id < static_cast<int64_t>(std::size(s_field_commands)) ? s_field_commands[id] : "unhandled";
        }
    }

    // A descriptor byte after the opcode.
    bool descriptor(uint8_t *byte) {
        uint32_t at = 0;
        if (!take(1, &at)) {
            return false;
        }
        ins.descriptor_count = 1;
        ins.descriptor_offset = file(at);
        *byte = section[at];
        return true;
    }

    // The typed rule: the descriptor's 2-bit selectors at the row's shifts.
    void typed(const KeshOpcodeSpec &spec) {
        uint8_t d = 0;
        if (!descriptor(&d)) {
            return;
        }
        // With shifts 0 and 2, descriptor 0x0D (binary 1101) gives selector 1, a u8, for the first
        // operand and selector 3, an s32, for the second.
        for (int k = 0; k < MAX_SHIFTS && spec.fields[k] != nullptr; ++k) {
            KeshEventOperand o{};
            if (!operand(spec.fields[k], kSelectorEncodings[d >> spec.shifts[k] & 3], &o)) {
                return;
            }
            add(o);
            // Has to follow add, because typed_owner changes the operand through last().
            typed_owner(spec, k);
        }
    }

    // The pair and extended rules: the kinds in descriptor nibbles, then what the row's detail names.
    void nibble(const KeshOpcodeSpec &spec) {
        int n = 0;
        while (n < MAX_FIELDS && spec.fields[n] != nullptr) {
            ++n;
        }
        // One byte holds two kinds, and an odd last operand gets none: two or three operands take
        // one byte, four or five take two, and a single operand takes no descriptor.
        const uint32_t descriptors = n <= 1 ? 0 : n <= 3 ? 1 : 2;
        uint32_t at = 0;
        ins.descriptor_offset = file(pos);
        if (!take(descriptors, &at)) {
            return;
        }
        ins.descriptor_count = static_cast<uint8_t>(descriptors);
        for (int k = 0; k < n; ++k) {
            const uint32_t byte = static_cast<uint32_t>(k) / 2;
            // The low nibble comes first: byte 0x31 makes operand 0 kind 1 (u16) and operand 1
            // kind 3 (variable). An operand without a nibble gets kind 0, a u8.
            const uint8_t kind = byte < descriptors ? (section[at + byte] >> (k % 2 * 4)) & 0xF : 0;
            if (kind > kLastNibbleKind) {
                std::snprintf(reason, sizeof reason, "unknown_operand_type_0x%X", kind);
                // `fail` now points into this object's own buffer, so the text must be copied out
                // before the Decode goes away; diagnose does that.
                fail = reason;
                return;
            }
            KeshEventOperand o{};
            if (!operand(spec.fields[k], kNibbleEncodings[kind], &o)) {
                return;
            }
            if ((spec.owners >> k & 1) != 0) {
                if ((o.flags & KESH_OPERAND_HAS_VALUE) != 0 && o.value == OWNER) {
                    o.flags |= KESH_OPERAND_MEANS_OWNER;
                } else if (o.encoding == KESH_OPERAND_VARIABLE) {
                    o.flags |= KESH_OPERAND_OWNER_WHEN_255;
                }
            }
            add(o);
        }
        // Taken after the loop because a push can move the array. Nothing below pushes operands,
        // so the pointer holds to the end of the method.
        KeshEventOperand *first = operands.data + ins.first_operand;
        if (spec.detail == DETAIL_DESTINATION || spec.detail == DETAIL_DESTINATION_SOURCE) {
            name_variable(first, n, "destination", true);
            if (spec.detail == DETAIL_DESTINATION_SOURCE) {
                name_variable(first, n, "source", false);
            }
        }
        if (spec.detail == DETAIL_MISC_COMMAND) {
            const KeshEventOperand *sub = named(first, n, "subcommand");
            // A subcommand read from a variable, or one of the unchanged kinds, has no constant to
            // look up.
            if (sub == nullptr || (sub->flags & KESH_OPERAND_HAS_VALUE) == 0) {
                ins.subcommand = "dynamic";
            } else if (sub->value < 0 || sub->value > 255 || s_misc_commands[sub->value].name == nullptr) {
                ins.subcommand = "unhandled";
            } else {
                ins.subcommand = s_misc_commands[sub->value].name;
                // Here the scene change depends on the subcommand, not on the row; the test on
                // `spec.flow` further down covers opcodes that change the scene by themselves.
                if (s_misc_commands[sub->value].flow == FLOW_SCENE_CHANGE) {
                    successor(KESH_SUCCESSOR_SCENE_CHANGE);
                }
            }
        }
        if (spec.flow == FLOW_SCENE_CHANGE) {
            successor(KESH_SUCCESSOR_SCENE_CHANGE);
        }
    }

    static KeshEventOperand *named(KeshEventOperand *first, int n, const char *name) {
        for (int k = 0; k < n; ++k) {
            if (std::strcmp(first[k].name, name) == 0) {
                return &first[k];
            }
        }
        return nullptr;
    }

    // The first operand of that name, when it holds a constant, names a variable by its low 16 bits.
    static void name_variable(KeshEventOperand *first, int n, const char *name, bool destination) {
        KeshEventOperand *o = named(first, n, name);
        if (o == nullptr || (o->flags & KESH_OPERAND_HAS_VALUE) == 0) {
            return;
        }
        // A u16_high constant 0x10005 refers to variable 5, and as a destination it also gets the
        // keep-top-bit flag. A negative s32 sets that flag as well, because its upper bits are
        // set.
        o->flags |= KESH_OPERAND_HAS_REFERENCE;
        o->reference = static_cast<uint16_t>(o->value);
        if (destination && (o->value & ~int64_t{0xFFFF}) != 0) {
            o->flags |= KESH_OPERAND_KEEP_TOP_BIT;
        }
    }

    // The special rule: a descriptor with selectors a (bits 0-1) and c (bits 2-3), the operands by format,
    // then a switch's cases or a calculation's name.
    void special(const KeshOpcodeSpec &spec) {
        uint8_t b = 0;
        if (!descriptor(&b)) {
            return;
        }
        // The letters drive the loop, and `fields` runs beside them. Descriptor 0x35, for example,
        // gives selector 1 for both A and C, so each reads a u8.
        for (int k = 0; spec.format[k] != '\0'; ++k) {
            uint8_t encoding = KESH_OPERAND_U16;
            switch (spec.format[k]) {
            case 'A':
                encoding = kSelectorEncodings[b & 3];
                break;
            case 'C':
                encoding = kSelectorEncodings[b >> 2 & 3];
                break;
            case 'R':
                encoding = KESH_OPERAND_REFERENCE;
                break;
            case 'B':
                encoding = KESH_OPERAND_U8;
                break;
            case 'W':
                encoding = KESH_OPERAND_U32;
                break;
            default:
                break;
            }
            KeshEventOperand o{};
            if (!operand(spec.fields[k], encoding, &o)) {
                return;
            }
            add(o);
            typed_owner(spec, k);
        }
        // The case table starts right after the operands, so it can be read once `pos` has passed
        // them.
        if (spec.flow == FLOW_CASE) {
            switch_cases();
        }
        if (spec.detail == DETAIL_CALCULATION) {
            // The high nibble picks the calculation: 0x35 gives index 3. The bound of 191 (0xBF)
            // keeps the index between 0 and 11.
            ins.calculation = b <= 191 ? s_calculations[b >> 4] : "unhandled";
        }
    }

    // Case entries of 3 bytes (u8 key, s16 delta) up to the one whose key is 255.
    void switch_cases() {
        for (;;) {
            uint32_t at = 0;
            // Bounds the loop when no entry has key 255: the reads reach the section's end, the
            // decode fails as truncated, and the walk drops the cases pushed so far.
            if (!take(kCaseBytes, &at)) {
                return;
            }
            const uint8_t key = section[at];
            const auto delta = static_cast<int16_t>(kesh_data_u16(section + at + 1));
            // The delta counts from the case entry itself, not from the switch: an entry at 0x208
            // with delta 0x18 leads to 0x220. The successor is stored twice, in the case and in
            // the instruction's run, so the walk has to resolve both copies.
            const KeshEventCase c{file(at), key, static_cast<uint8_t>(key == kSwitchDefault), delta,
                                  branch(KESH_SUCCESSOR_CASE, file(at), delta)};
            cases.push(c);
            ins.case_count += 1;
            successors.push(c.successor);
            ins.successor_count += 1;
            if (key == kSwitchDefault) {
                return;
            }
        }
    }

    // The indexed jump: a variable index, then a table the walk leaves alone.
    void indexed_jump(const KeshOpcodeSpec &spec) {
        KeshEventOperand o{};
        if (!operand(spec.fields[0], KESH_OPERAND_REFERENCE, &o)) {
            return;
        }
        add(o);
        // Carries the table's file offset in place of a target, so the walk queues nothing from
        // it. The instruction's size ends before the table, whose bytes are listed as undecoded
        // unless other code covers them.
        successors.push({KESH_SUCCESSOR_INDEXED_JUMP, 1, 0, 0, 0, file(pos)});
        ins.successor_count += 1;
    }

    // Decodes the instruction at `pos`; false with `fail` set when it does not decode.
    bool run() {
        const uint32_t start = pos;
        // Read without a bounds check, so the caller must pass a `pos` inside the section; the
        // walk tests this before it builds a Decode.
        const uint8_t opcode = section[pos++];
        const KeshOpcodeSpec &spec = s_opcodes[opcode];
        ins.offset = file(start);
        ins.opcode = opcode;
        ins.command = spec.command;
        // The three run starts are recorded before any operand is read; together with the counts
        // they locate this instruction's share of the common arrays.
        ins.first_operand = operands.count;
        ins.first_case = cases.count;
        ins.first_successor = successors.count;
        switch (spec.rule) {
        case RULE_FIXED:
            fixed(spec);
            break;
        case RULE_TYPED:
            typed(spec);
            break;
        case RULE_PAIR:
        case RULE_EXTENDED:
            nibble(spec);
            break;
        case RULE_SPECIAL:
            special(spec);
            break;
        case RULE_INDEXED_JUMP:
            indexed_jump(spec);
            break;
        case RULE_REJECTED:
            fail = "rejected_opcode";
            break;
        default:
            fail = "unknown_opcode";
            break;
        }
        if (fail != nullptr) {
            return false;
        }
        bool through = spec.through != 0;
        // A scene change may come from a subcommand whose row otherwise continues, so it overrides
        // the row's `through`.
        for (uint32_t i = 0; i < ins.successor_count; ++i) {
            if (successors.data[ins.first_successor + i].kind == KESH_SUCCESSOR_SCENE_CHANGE) {
                through = false;
            }
        }
        if (through) {
            // The target can equal the section's end when code runs off it; the walk then reports
            // it as target_outside_code.
            successor(KESH_SUCCESSOR_FALLTHROUGH, true, file(pos));
        }
        ins.size = pos - start;
        return true;
    }
};

void diagnose(Grown<KeshEventDiagnostic> &diagnostics, int64_t offset, const char *reason, int16_t opcode,
              int64_t instruction_offset) {
    KeshEventDiagnostic d{offset, {}, opcode, instruction_offset};
    // Copies the text, as `reason` may point into a Decode that is about to be destroyed. Callers
    // pass -1 for an opcode or instruction offset that does not apply.
    std::snprintf(d.reason, sizeof d.reason, "%s", reason);
    diagnostics.push(d);
}

// Whether `t`, relative to the section, is where an instruction starts.
bool starts_instruction(const std::vector<uint32_t> &owner, int64_t t) {
    // `owner` holds, for each byte, the start of the instruction covering it. A 3-byte instruction
    // at 10 writes 10 to bytes 10, 11 and 12, so 10 is a start and 11 is not.
    return t >= 0 && t < static_cast<int64_t>(owner.size()) && owner[static_cast<size_t>(t)] == t;
}

void resolve(KeshEventSuccessor &s, const std::vector<uint32_t> &owner, uint32_t base) {
    // A successor without a target counts as resolved, so an unresolved one means a target where
    // no instruction was kept.
    s.resolved = s.has_target == 0 || starts_instruction(owner, s.target - base);
}

// Needs offset, size and directory size already set and checked in the record. Bad code does not
// stop the walk but becomes a diagnostic, and the result is null; running out of memory leaves as
// std::bad_alloc for the caller to catch.
const char *walk(const uint8_t *section, KeshEventScripts *scripts) {
    const uint32_t size = scripts->size;
    const uint32_t base = scripts->offset;
    const uint32_t directory = scripts->directory_size;
    Grown<KeshEventEntry> entries{scripts->entries, scripts->entry_count};
    Grown<KeshEventInstruction> instructions{scripts->instructions, scripts->instruction_count};
    Grown<KeshEventOperand> operands{scripts->operands, scripts->operand_count};
    Grown<KeshEventCase> cases{scripts->cases, scripts->case_count};
    Grown<KeshEventSuccessor> successors{scripts->successors, scripts->successor_count};
    Grown<KeshEventDiagnostic> diagnostics{scripts->diagnostics, scripts->diagnostic_count};
    Grown<KeshEventSpan> undecoded{scripts->undecoded, scripts->undecoded_count};
    Grown<uint16_t> variables{scripts->variables, scripts->variable_count};

    // Positions are relative to the section and signed, since a branch back can land before its
    // start. Taking the smallest first lets an earlier instruction claim its bytes before a
    // position inside it is tried.
    std::priority_queue<int64_t, std::vector<int64_t>, std::greater<>> pending;
    for (uint32_t i = 0; i < directory / 2; ++i) {
        const uint16_t r = kesh_data_u16(section + 2 * i);
        KeshEventEntry e{i, r, KESH_ENTRY_NOT_CODE, 0, 0};
        // With a directory of 8 bytes and a section of 100, entry value 8 is code, 100 is empty,
        // and 4 or 120 is not code.
        if (r >= directory && r < size) {
            e.kind = KESH_ENTRY_CODE;
            e.target = base + r;
            pending.push(r);
        } else if (r == size) {
            e.kind = KESH_ENTRY_EMPTY;
        }
        entries.push(e);
    }

    std::vector<uint32_t> owner(size, kNoOwner);
    std::vector<uint8_t> tried(size, 0);
    // Positions outside the section cannot index `tried`, so they are remembered here; either way
    // a target reached from several places is handled and reported once.
    std::unordered_set<int64_t> outside;
    while (!pending.empty()) {
        const int64_t p = pending.top();
        pending.pop();
        if (p >= 0 && p < size) {
            if (tried[static_cast<size_t>(p)] != 0) {
                continue;
            }
            tried[static_cast<size_t>(p)] = 1;
        } else if (!outside.insert(p).second) {
            continue;
        }
        // This also catches targets inside the directory, which lie in the section but hold no
        // code.
        if (p < directory || p >= size) {
            diagnose(diagnostics, base + p, "target_outside_code", -1, -1);
            continue;
        }
        const auto at = static_cast<uint32_t>(p);
        // A kept instruction's start was already skipped through `tried`, so an owned byte at this
        // point is in the middle of an instruction.
        if (owner[at] != kNoOwner) {
            diagnose(diagnostics, base + p, "target_inside_instruction", -1, int64_t{base} + owner[at]);
            continue;
        }
        // A failed decode may already have pushed operands, cases and successors. Restoring these
        // counts removes them, so the next instruction's runs start where the last kept one ended.
        const uint32_t kept[3] = {operands.count, cases.count, successors.count};
        Decode d{section, size, base, at, nullptr, {}, {}, operands, cases, successors};
        const bool decoded = d.run();
        if (!decoded) {
            operands.count = kept[0];
            cases.count = kept[1];
            successors.count = kept[2];
            diagnose(diagnostics, base + p, d.fail, section[at], -1);
            continue;
        }
        const uint32_t end = at + d.ins.size;
        // Happens after a branch back into free bytes: with an instruction kept at 20, a 4-byte
        // one at 18 would cover 18 to 21 and is refused. The instruction kept first wins.
        if (std::any_of(owner.begin() + at, owner.begin() + end, [](uint32_t o) { return o != kNoOwner; })) {
            operands.count = kept[0];
            cases.count = kept[1];
            successors.count = kept[2];
            diagnose(diagnostics, base + p, "overlapping_instruction", -1, -1);
            continue;
        }
        instructions.push(d.ins);
        std::fill(owner.begin() + at, owner.begin() + end, at);
        // Targets are queued once the instruction is kept, so a rejected one leads nowhere.
        for (uint32_t i = 0; i < d.ins.successor_count; ++i) {
            const KeshEventSuccessor &s = successors.data[d.ins.first_successor + i];
            if (s.has_target != 0) {
                pending.push(s.target - base);
            }
        }
    }

    // Code decoded in order of position comes out sorted already, unless a branch went back.
    const auto by_offset = [](const KeshEventInstruction &a, const KeshEventInstruction &b) { return a.offset < b.offset; };
    KeshEventInstruction *const first = scripts->instructions;
    KeshEventInstruction *const last = first + scripts->instruction_count;
    if (!std::is_sorted(first, last, by_offset)) {
        // Moves the instructions alone. Operands, cases and successors stay in decode order and
        // are still found, because the run starts travel with each instruction.
        // kesh_event_instruction_at relies on this order for its binary search.
        std::sort(first, last, by_offset);
    }
    // Has to wait for the end of the walk, since a target may be decoded long after the
    // instruction that names it.
    for (uint32_t i = 0; i < scripts->successor_count; ++i) {
        resolve(scripts->successors[i], owner, base);
    }
    for (uint32_t i = 0; i < scripts->case_count; ++i) {
        resolve(scripts->cases[i].successor, owner, base);
    }
    for (uint32_t i = 0; i < scripts->entry_count; ++i) {
        KeshEventEntry &e = scripts->entries[i];
        e.resolved = e.kind != KESH_ENTRY_CODE || starts_instruction(owner, e.relative_offset);
    }
    std::vector<uint16_t> named;
    for (uint32_t i = 0; i < scripts->operand_count; ++i) {
        if ((scripts->operands[i].flags & KESH_OPERAND_HAS_REFERENCE) != 0) {
            named.push_back(scripts->operands[i].reference);
        }
    }
    // Sorting first brings equal numbers together, which unique needs; the record ends up with
    // each variable once, in ascending order.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    for (uint16_t v : named) {
        variables.push(v);
    }
    // Starts behind the directory, which is not code. Free bytes 40 to 43 become one span at base
    // + 40 with length 4.
    for (uint32_t at = directory; at < size;) {
        if (owner[at] != kNoOwner) {
            ++at;
            continue;
        }
        const uint32_t start = at;
        while (at < size && owner[at] == kNoOwner) {
            ++at;
        }
        undecoded.push({base + start, at - start});
    }
    return nullptr;
}

}  // namespace

// Returns null on success or a message. The record is overwritten without being freed, so release
// an earlier result first. The header must describe a section inside `data` whose end is not
// before its start. After "out of memory" the record keeps what was read until then and still has
// to be freed.
const char *kesh_event_scripts_read(const uint8_t *data, const KeshSceneHeader *header, KeshEventScripts *scripts) {
    *scripts = KeshEventScripts{};
    const KeshSceneSection &section = header->sections[KESH_SCENE_EVENT_SCRIPTS];
    scripts->offset = section.start;
    scripts->size = section.end - section.start;
    // An empty section is valid and leaves empty arrays.
    if (scripts->size == 0) {
        return nullptr;
    }
    if (scripts->size < 2) {
        return "truncated event-script directory";
    }
    const uint8_t *bytes = data + section.start;
    // The first entry doubles as the directory's size, because the first code follows directly: a
    // value of 8 means four entries and code from byte 8. The checks below keep the walk's
    // directory reads inside the section.
    const uint16_t directory = kesh_data_u16(bytes);
    if (directory < 2 || directory > scripts->size || directory % 2 != 0) {
        return "invalid event-script directory size";
    }
    scripts->directory_size = directory;
    try {
        return walk(bytes, scripts);
    } catch (const std::bad_alloc &) {
        return "out of memory";
    }
}

// Works after a failed read too, since arrays that were not filled are null and free accepts that.
// Clearing the record makes a second call do nothing.
void kesh_event_scripts_free(KeshEventScripts *scripts) {
    std::free(scripts->entries);
    std::free(scripts->instructions);
    std::free(scripts->operands);
    std::free(scripts->cases);
    std::free(scripts->successors);
    std::free(scripts->diagnostics);
    std::free(scripts->undecoded);
    std::free(scripts->variables);
    *scripts = KeshEventScripts{};
}

int64_t kesh_event_instruction_at(const KeshEventScripts *scripts, uint32_t offset) {
    const KeshEventInstruction *first = scripts->instructions;
    const KeshEventInstruction *last = first + scripts->instruction_count;
    const KeshEventInstruction *found = std::lower_bound(
        first, last, offset, [](const KeshEventInstruction &ins, uint32_t at) { return ins.offset < at; });
    // lower_bound yields the first instruction at or after the offset, so an offset in the middle
    // of one finds its successor in the list and gives -1.
    return found != last && found->offset == offset ? found - first : -1;
}

// Follows successors depth first from one directory entry and returns the number of instructions
// reached. `reached` and `stack` belong to the caller and need room for instruction_count elements
// each. The flags are cleared even when the entry turns out not to lead to code.
uint32_t kesh_event_reach(const KeshEventScripts *scripts, uint32_t entry, uint8_t *reached, uint32_t *stack) {
    if (scripts->instruction_count > 0) {
        std::memset(reached, 0, scripts->instruction_count);
    }
    if (entry >= scripts->entry_count) {
        return 0;
    }
    const KeshEventEntry &e = scripts->entries[entry];
    if (e.kind != KESH_ENTRY_CODE || e.resolved == 0) {
        return 0;
    }
    const int64_t start = kesh_event_instruction_at(scripts, e.target);
    if (start < 0) {
        return 0;
    }
    uint32_t top = 0;
    uint32_t count = 0;
    reached[start] = 1;
    stack[top++] = static_cast<uint32_t>(start);
    while (top > 0) {
        const KeshEventInstruction &ins = scripts->instructions[stack[--top]];
        ++count;
        for (uint32_t i = 0; i < ins.successor_count; ++i) {
            const KeshEventSuccessor &s = scripts->successors[ins.first_successor + i];
            // The range test precedes the cast, which would otherwise fold 0x100000010 to 0x10 and
            // follow the wrong instruction.
            if (s.has_target == 0 || s.target < 0 || s.target > UINT32_MAX) {
                continue;
            }
            const int64_t next = kesh_event_instruction_at(scripts, static_cast<uint32_t>(s.target));
            if (next >= 0 && reached[next] == 0) {
                // Marking at the push rather than at the pop puts an instruction on the stack at
                // most once, which bounds the stack's size and ends loops in the script.
                reached[next] = 1;
                stack[top++] = static_cast<uint32_t>(next);
            }
        }
    }
    return count;
}

const char *kesh_operand_encoding_name(uint32_t encoding) {
    return encoding < KESH_OPERAND_ENCODING_COUNT ? kEncodingNames[encoding] : nullptr;
}

const char *kesh_successor_kind_name(uint32_t kind) {
    return kind < KESH_SUCCESSOR_KIND_COUNT ? kSuccessorNames[kind] : nullptr;
}
