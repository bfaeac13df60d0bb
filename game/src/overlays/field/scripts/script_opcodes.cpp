// The instruction set of the field's script machine as one table: every simple, pair and extended opcode and
// every sub-command of the misc command, with its byte form, operands and handler, generated from the data
// files of src/data.
#include "game/src/overlays/field/scripts/script_opcodes.h"

#include "game/src/overlays/field/scripts/script_handlers.h"
#include "game/src/overlays/field/scripts/script_vars.h"

#include <array>
#include <initializer_list>

namespace {

using Family = FieldScriptFamily;
using Form = FieldScriptForm;
using Spec = FieldScriptOperandSpec;
using Type = FieldScriptOperandType;
using Resolve = FieldScriptResolve;
using Step = FieldScriptStep;

// The operand forms of the rows: B a byte, H an unsigned and h a signed 16-bit value, K(n) a kinded operand
// whose kind lies at bit n of the descriptor, V a decoded operand; "o" resolves 255 to the owner, "n" to none.
constexpr Spec B{Type::byte, 0, Resolve::plain};
constexpr Spec Bo{Type::byte, 0, Resolve::owner};
constexpr Spec H{Type::u16, 0, Resolve::plain};
constexpr Spec U32{Type::u32, 0, Resolve::plain};
constexpr Spec Skip2{Type::skip2, 0, Resolve::plain};
constexpr Spec K(uint8_t shift) { return {Type::kinded, shift, Resolve::plain}; }
constexpr Spec Ko(uint8_t shift) { return {Type::kinded, shift, Resolve::owner}; }
constexpr Spec V{Type::value, 0, Resolve::plain};
constexpr Spec Vo{Type::value, 0, Resolve::owner};
constexpr Spec Vn{Type::value, 0, Resolve::none};

constexpr FieldScriptRow row(Family family, uint8_t code, const char *mnemonic, Form form,
                             std::initializer_list<Spec> operands, FieldScriptHandler handler,
                             Step missing = Step::yield) {
    FieldScriptRow r{family, code, mnemonic, form, static_cast<uint8_t>(operands.size()), {}, missing, handler};
    int i = 0;
    for (const Spec &s : operands) {
        r.operands[i++] = s;
    }
    return r;
}
constexpr FieldScriptRow fixed(uint8_t op, const char *m, std::initializer_list<Spec> o, FieldScriptHandler h) {
    return row(Family::simple, op, m, Form::fixed, o, h);
}
constexpr FieldScriptRow desc(uint8_t op, const char *m, std::initializer_list<Spec> o, FieldScriptHandler h) {
    return row(Family::simple, op, m, Form::descriptor, o, h);
}
constexpr FieldScriptRow own(uint8_t op, const char *m, FieldScriptHandler h) {
    return row(Family::simple, op, m, Form::own, {}, h);
}
// An opcode without a function: its diagnostic, then the step (yield: pc left on it).
constexpr FieldScriptRow none(uint8_t op, Step step) { return row(Family::simple, op, nullptr, Form::fixed, {}, nullptr, step); }
constexpr FieldScriptRow pair(uint8_t op, const char *m, Spec first, Spec second, FieldScriptHandler h) {
    return row(Family::pair, op, m, Form::decoded, {first, second}, h);
}
constexpr FieldScriptRow ext(uint8_t op, const char *m, std::initializer_list<Spec> o, FieldScriptHandler h) {
    return row(Family::extended, op, m, Form::decoded, o, h);
}
constexpr FieldScriptRow misc(uint8_t sub, const char *m, Spec operand, FieldScriptHandler h) {
    return row(Family::misc, sub, m, Form::decoded, {operand}, h);
}

// The rows come from the instruction set's data files (src/data), which the event-script reader and the test
// assembler read too.
constexpr FieldScriptRow kRows[] = {
#include "field_script_rows.inc"
};

struct FamilyRange {
    uint32_t first;
    uint32_t count;
};
constexpr FamilyRange kRanges[] = {{0x00, 64}, {0x40, 32}, {0x80, 16}, {0x00, 0x4F}};

// Row indices by family and code, -1 where the family has no row.
constexpr auto s_index = [] {
    std::array<std::array<int16_t, 256>, 4> index{};
    for (auto &family : index) {
        family.fill(-1);
    }
    for (size_t i = 0; i < std::size(kRows); ++i) {
        index[static_cast<size_t>(kRows[i].family)][kRows[i].code] = static_cast<int16_t>(i);
    }
    return index;
}();

// Every code of every family has its row, once, in order.
constexpr bool complete() {
    size_t at = 0;
    for (size_t f = 0; f < std::size(kRanges); ++f) {
        for (uint32_t c = kRanges[f].first; c < kRanges[f].first + kRanges[f].count; ++c, ++at) {
            if (at >= std::size(kRows) || static_cast<size_t>(kRows[at].family) != f || kRows[at].code != c) {
                return false;
            }
        }
    }
    return at == std::size(kRows);
}
static_assert(complete());

}  // namespace

std::span<const FieldScriptRow> field_script_rows() { return kRows; }

const FieldScriptRow *field_script_row(FieldScriptFamily family, uint32_t code) {
    if (code > 0xFF) {
        return nullptr;
    }
    const int16_t i = s_index[static_cast<size_t>(family)][code];
    return i < 0 ? nullptr : &kRows[i];
}

size_t field_script_operand_size(const FieldScriptOperandSpec &spec, uint8_t descriptor) {
    switch (spec.type) {
    case FieldScriptOperandType::byte:
        return 1;
    case FieldScriptOperandType::kinded:
        return field_script_operand_bytes((descriptor >> spec.kind_shift) & 3);
    case FieldScriptOperandType::u32:
        return 4;
    case FieldScriptOperandType::value:
        return 0;
    default:
        return 2;
    }
}
