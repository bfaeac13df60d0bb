// The instruction set of the field's script machine as one table: every simple, pair and extended opcode and
// every sub-command of the misc command, with its byte form, operands and handler.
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

constexpr FieldScriptRow kRows[] = {
    own(0x00, "return", field_script_op_00),
    own(0x01, "jump", field_script_op_01),
    own(0x02, "call", field_script_op_02),
    fixed(0x03, "field_command", {B}, field_script_op_03),
    own(0x04, "branch_if_true", field_script_op_04),
    own(0x05, "branch_if_false", field_script_op_05),
    fixed(0x06, "nop", {}, field_script_nop),
    fixed(0x07, "copy_condition_flag", {}, field_script_op_07),
    desc(0x08, "test_unsigned_range", {H, K(0), K(2)}, field_script_test_range),
    desc(0x09, "switch", {K(0)}, field_script_switch),
    desc(0x0A, "wait_frames", {K(0)}, field_script_op_0a),
    desc(0x0B, "copy_owner_variable", {Ko(0), H, Skip2, Ko(2), H}, field_script_op_0b),
    desc(0x0C, "read_record_bits", {B, Ko(0), U32, H}, field_script_record_bits),
    desc(0x0D, "write_record_bits", {B, Ko(0), U32, K(2)}, field_script_record_bits),
    fixed(0x0E, "indexed_jump", {H}, field_script_op_0e),
    fixed(0x0F, "debug_command", {B}, field_script_op_0f),
    own(0x10, "call_event_variable", field_script_op_10),
    fixed(0x11, "talk", {Bo, H, B, B, B}, field_script_op_11),
    fixed(0x12, "wait_condition", {B, B}, field_script_op_12),
    fixed(0x13, "wait_actor_variable", {B, H}, field_script_op_13),
    fixed(0x14, "wait_field_condition", {B}, field_script_op_14),
    fixed(0x15, "wait_text_window", {B}, field_script_wait_text_window),
    fixed(0x16, "wait_actor_idle", {Bo}, field_script_wait_actor_idle),
    none(0x17, Step::yield),
    fixed(0x18, "seek_scene", {H}, field_script_op_18),
    fixed(0x19, "play_sound", {B, B}, field_script_op_19),
    fixed(0x1A, "set_actor_control", {Bo, B}, field_script_op_1a),
    desc(0x1B, "write_variable", {H, K(0)}, field_script_op_1b),
    desc(0x1C, "calculate", {K(0), K(2), H}, field_script_calculate),
    desc(0x1D, "read_actor_position", {Ko(0), H}, field_script_op_1d),
    fixed(0x1E, "start_battle", {B}, field_script_op_1e),
    fixed(0x1F, "suspend_battle", {}, field_script_op_1f),
    none(0x20, Step::yield),
    none(0x21, Step::yield),
    none(0x22, Step::yield),
    none(0x23, Step::yield),
    none(0x24, Step::next),
    none(0x25, Step::yield),
    none(0x26, Step::yield),
    fixed(0x27, "remove_party_member", {B}, field_script_op_27),
    desc(0x28, "open_ring_menu", {K(6), K(4), K(2)}, field_script_op_28),
    fixed(0x29, "wait_ring_menu", {}, field_script_op_29),
    desc(0x2A, "unused_operands", {K(6), K(4), K(2), K(0)}, field_script_nop),
    desc(0x2B, "format_number", {K(6), K(4), K(2)}, field_script_op_2b),
    desc(0x2C, "close_text_window", {K(0)}, field_script_op_2c),
    desc(0x2D, "face_actor", {Ko(6), Ko(4)}, field_script_op_2d),
    own(0x2E, "stalled_nop", field_script_op_2e),
    desc(0x2F, "set_actor_group", {Ko(6), K(4)}, field_script_op_2f),
    none(0x30, Step::end_run),
    desc(0x31, "set_actor_position", {Ko(6), K(4), K(2), K(0)}, field_script_op_31),
    desc(0x32, "open_text_window", {Ko(6), K(4), K(2), K(0)}, field_script_open_text_window),
    desc(0x33, "show_text", {K(6), K(4), K(2)}, field_script_show_text),
    desc(0x34, "play_group_0_sound", {K(0), K(2), K(4)}, field_script_op_34),
    desc(0x35, "targeted_animation", {Ko(0), Ko(2), K(4)}, field_script_op_35),
    none(0x36, Step::end_run),
    desc(0x37, "open_shop", {K(6), K(4)}, field_script_op_37),
    fixed(0x38, "nop", {}, field_script_nop),
    none(0x39, Step::end_run),
    none(0x3A, Step::end_run),
    none(0x3B, Step::end_run),
    none(0x3C, Step::end_run),
    none(0x3D, Step::end_run),
    none(0x3E, Step::end_run),
    none(0x3F, Step::end_run),

    pair(0x40, "set_variable", V, V, field_script_set_variable),
    pair(0x41, "stop_tile_animation", V, V, field_script_op_41),
    pair(0x42, "load_resource", V, V, field_script_op_42),
    pair(0x43, "test_stored_position", V, Vo, field_script_op_43),
    pair(0x44, "misc_command", V, V, field_script_misc_command),
    pair(0x45, "set_actor_animation", Vo, V, field_script_op_45),
    pair(0x46, "test_depth_overlap", Vo, Vo, field_script_op_46),
    pair(0x47, "join_guest", Vo, V, field_script_op_47),
    pair(0x48, "join_companion", Vo, V, field_script_op_48),
    pair(0x49, "join_golem", Vo, V, field_script_op_49),
    pair(0x4A, "start_actor_script", Vo, V, field_script_start_actor_script),
    pair(0x4B, "show_part", V, Vn, field_script_op_4b),
    pair(0x4C, "hide_part", V, Vn, field_script_op_4c),
    pair(0x4D, "set_actor_height", Vo, V, field_script_op_4d),
    pair(0x4E, "start_animation", Vo, V, field_script_start_animation),
    pair(0x4F, "open_shop", V, V, field_script_op_4f),
    pair(0x50, "retire_actor", Vo, V, field_script_op_50),
    pair(0x51, "test_facing", Vo, Vo, field_script_op_51),
    pair(0x52, "copy_variable", V, V, field_script_op_52),
    pair(0x53, "fade_second_song", V, V, field_script_op_53),
    pair(0x54, "play_song_section", V, V, field_script_op_54),
    pair(0x55, "fade_song", V, V, field_script_op_55),
    pair(0x56, "set_land_entry_slot", V, V, field_script_op_56),
    pair(0x57, "reset_actor", Vo, V, field_script_op_57),
    pair(0x58, "play_sound", V, V, field_script_play_sound),
    pair(0x59, "read_money", V, V, field_script_op_59),
    pair(0x5A, "read_actor_binding", V, Vo, field_script_op_5a),
    pair(0x5B, "nop", V, V, field_script_nop),
    pair(0x5C, "nop", V, V, field_script_nop),
    pair(0x5D, "nop", V, V, field_script_nop),
    pair(0x5E, "nop", V, V, field_script_nop),
    pair(0x5F, "nop", V, V, field_script_nop),

    ext(0x80, "diagnostic", {V, V, V, V}, field_script_op_80),
    ext(0x81, "set_actor_render_state", {V, V, V, V}, field_script_op_81),
    ext(0x82, "reload_actor", {V, V, V, V}, field_script_op_82),
    ext(0x83, "nop", {V, V, V, V}, field_script_nop),
    ext(0x84, "change_battle_entry", {Vo, Vn, Vn, Vn}, field_script_op_84),
    ext(0x85, "change_scene", {V, V, V, V}, field_script_op_85),
    ext(0x86, "set_text_macro", {V, V, V, V}, field_script_op_86),
    ext(0x87, "actor_event", {Vo, V, V, V}, field_script_op_87),
    ext(0x88, "game_over", {V, Vn, Vn, V}, field_script_op_88),
    ext(0x89, "fade_sfx_volume", {V, V, V, V}, field_script_op_89),
    ext(0x8A, "targeted_animation", {Vo, V, Vo, V}, field_script_op_8a),
    ext(0x8B, "fade_color", {V, V, V, V}, field_script_op_8b),
    ext(0x8C, "revive_actor", {Vo, Vn, Vn, Vn}, field_script_op_8c),
    ext(0x8D, "nop", {V, V, V, V}, field_script_nop),
    ext(0x8E, "nop", {V, V, V, V}, field_script_nop),
    ext(0x8F, "nop", {V, V, V, V}, field_script_nop),

    misc(0x00, "return_to_title", V, field_script_misc_00),
    misc(0x01, "start_timed_panel", V, field_script_misc_01),
    misc(0x02, "set_game_flag", V, field_script_misc_02),
    misc(0x03, "stop_actor", V, field_script_misc_03),
    misc(0x04, "effect_animation_1", V, field_script_misc_04),
    misc(0x05, "effect_animation_0", V, field_script_misc_05),
    misc(0x06, "set_land_cleared", V, field_script_misc_06),
    misc(0x07, "restart_tile_animation", V, field_script_misc_07),
    misc(0x08, "finish_tile_animation", V, field_script_misc_08),
    misc(0x09, "stop_second_song", V, field_script_misc_09),
    misc(0x0A, "open_encyclopedia", V, field_script_misc_0a),
    misc(0x0B, "menu", V, field_script_misc_0b),
    misc(0x0C, "screen_sequence", V, field_script_misc_0c),
    misc(0x0D, "create_item", V, field_script_misc_0d),
    misc(0x0E, "play_second_song", V, field_script_misc_0e),
    misc(0x0F, "make_land_available", V, field_script_misc_0f),
    misc(0x10, "leave_party", V, field_script_misc_10),
    misc(0x11, "stop_actor_script", Vo, field_script_misc_11),
    misc(0x12, "get_item_count", V, field_script_misc_12),
    misc(0x13, "receive_item", V, field_script_misc_13),
    misc(0x14, "consume_item", V, field_script_misc_14),
    misc(0x15, "get_land_state", V, field_script_misc_15),
    misc(0x16, "toggle_actor_hidden", Vo, field_script_misc_16),
    misc(0x17, "turn_actor", Vo, field_script_misc_17),
    misc(0x18, "add_companion", V, field_script_misc_18),
    misc(0x19, "release_companion", V, field_script_misc_19),
    misc(0x1A, "set_script_only", Vo, field_script_misc_1a),
    misc(0x1B, "start_interaction", V, field_script_misc_1b),
    misc(0x1C, "restart_palette_animation", V, field_script_misc_1c),
    misc(0x1D, "stop_palette_animation", V, field_script_misc_1d),
    misc(0x1E, "restart_tint_animation", V, field_script_misc_1e),
    misc(0x1F, "stop_tint_animation", V, field_script_misc_1f),
    misc(0x20, "enable_node", V, field_script_misc_20),
    misc(0x21, "disable_node", V, field_script_misc_21),
    misc(0x22, "add_template_item", V, field_script_misc_22),
    misc(0x23, "select_golem_cell", Vo, field_script_misc_23),
    misc(0x24, "publish_golem_cell", V, field_script_misc_24),
    misc(0x25, "raise_companion_intensity", V, field_script_misc_25),
    misc(0x26, "discard_item", V, field_script_misc_26),
    misc(0x27, "stop_non_script_actors", V, field_script_misc_27),
    misc(0x28, "actor_loop_stub", V, field_script_misc_28),
    misc(0x29, "unlock_encyclopedia", V, field_script_misc_29),
    misc(0x2A, "open_carda", V, field_script_misc_2a),
    misc(0x2B, "set_variable", V, field_script_misc_2b),
    misc(0x2C, "clear_script_only", Vo, field_script_misc_2c),
    misc(0x2D, "get_companion_status", V, field_script_misc_2d),
    misc(0x2E, "rename_companion", V, field_script_misc_2e),
    misc(0x2F, "pixel_lookup_2f", V, field_script_misc_2f),
    misc(0x30, nullptr, V, field_script_nop),
    misc(0x31, nullptr, V, field_script_nop),
    misc(0x32, "unknown_32", V, field_script_misc_32),
    misc(0x33, "disable_pair_indicators", V, field_script_misc_33),
    misc(0x34, "find_faced_item", V, field_script_misc_34),
    misc(0x35, "sequence_0", V, field_script_misc_35),
    misc(0x36, "sequence_1", V, field_script_misc_36),
    misc(0x37, "show_timed_text", V, field_script_misc_37),
    misc(0x38, "defeat_actor", Vo, field_script_misc_38),
    misc(0x39, "receive_money", V, field_script_misc_39),
    misc(0x3A, "spend_money", V, field_script_misc_3a),
    misc(0x3B, "set_current_land", V, field_script_misc_3b),
    misc(0x3C, "advance_weekday", V, field_script_misc_3c),
    misc(0x3D, "hide_actor_panels", V, field_script_misc_3d),
    misc(0x3E, "open_shop", V, field_script_misc_3e),
    misc(0x3F, "cache_inventory_values", V, field_script_misc_3f),
    misc(0x40, "stop_owner_actor", Vo, field_script_misc_40),
    misc(0x41, "apply_region_effects", V, field_script_misc_41),
    misc(0x42, "fade_out", V, field_script_misc_42),
    misc(0x43, "pixel_lookup_43", V, field_script_misc_43),
    misc(0x44, "set_duel_mode", V, field_script_misc_44),
    misc(0x45, "stop_song", V, field_script_misc_45),
    misc(0x46, "audio_f1", V, field_script_misc_46),
    misc(0x47, "reset_party_level", V, field_script_misc_47),
    misc(0x48, "apply_region_level_ups", V, field_script_misc_48),
    misc(0x49, "unknown_49", V, field_script_misc_49),
    misc(0x4A, "wait", V, field_script_misc_4a),
    misc(0x4B, "set_gosub_result", V, field_script_misc_4b),
    misc(0x4C, "set_money", V, field_script_misc_4c),
    misc(0x4D, "open_carda_scene", V, field_script_misc_4d),
    misc(0x4E, "new_game", V, field_script_misc_4e),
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
