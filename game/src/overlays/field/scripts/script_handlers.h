/*
 * Gives every instruction a function of one type, so that the machine can call whichever one an
 * opcode's row names. The machine looks up the row, fills `args`, calls the handler and acts on
 * the step: next carries on, end_run and yield stop this run, and moved leaves both pc and the
 * running flag as the handler left them. Handlers share the frames, pc and owner through
 * `g_field_script`, which field_script_run sets for the run. A row of the own form gets zeroed
 * `args` with length 0, so its handler has to read its own bytes and move pc itself.
 */
#pragma once
// The handlers of the instruction set's rows. Each works on `g_field_script`; the machine has decoded the
// row's operands into `args` and applies the step the handler returns.

#include "game/src/overlays/field/scripts/script_opcodes.h"

#include <cstdint>

// Every nop row, and the rows that only read their operands.
FieldScriptStep field_script_nop(const FieldScriptArgs &args);

// Simple opcodes 0x00-0x3F.
FieldScriptStep field_script_op_00(const FieldScriptArgs &args);  // return
// While a simple handler runs, pc is still on the opcode. A handler that stores a new pc returns
// moved: with next the machine would add `args.length` to it, so a jump to offset 0x200 from a
// 3-byte instruction would land on 0x203.
FieldScriptStep field_script_op_01(const FieldScriptArgs &args);  // jump
// field_script_push_call moves the caller past the instruction and makes the target's frame the
// active one. The machine asks for the active frame again after the handler, so next would shift
// the callee's first pc by the length. After a push the step has to be moved, which also suits a
// full stack, where the push only skips the instruction.
FieldScriptStep field_script_op_02(const FieldScriptArgs &args);  // call
FieldScriptStep field_script_op_03(const FieldScriptArgs &args);  // field_command
// field_script_branch wants the position of the 16-bit offset within the instruction. The offset
// itself counts from the opcode, not from the next instruction, and an offset of 0 returns from
// the frame.
FieldScriptStep field_script_op_04(const FieldScriptArgs &args);  // branch_if_true
FieldScriptStep field_script_op_05(const FieldScriptArgs &args);  // branch_if_false
// An opcode with no function of its own here, such as 0x06, can have a row that shares a handler
// or a row with a null one. The machine records a null handler as a bad opcode and lets the row's
// `missing_step` decide how to go on.
FieldScriptStep field_script_op_07(const FieldScriptArgs &args);
FieldScriptStep field_script_test_range(const FieldScriptArgs &args);  // 0x08
FieldScriptStep field_script_switch(const FieldScriptArgs &args);      // 0x09
// yield keeps pc on a simple opcode, so the next run fetches and decodes the same instruction
// again, which suits a wait that polls. end_run stops the run too but first steps past the
// operands, so the next run starts on the following instruction.
FieldScriptStep field_script_op_0a(const FieldScriptArgs &args);       // wait_frames
FieldScriptStep field_script_op_0b(const FieldScriptArgs &args);
// Two opcodes share this handler and the machine passes only `args`, so whatever tells them apart
// has to come from the operands or from the opcode byte, which is still at pc for a simple row.
FieldScriptStep field_script_record_bits(const FieldScriptArgs &args);  // 0x0C, 0x0D
// field_script_fits picks the block from the active frame's present pc, so a computed target has
// to be checked before it is stored there. A target in a different block is refused even if that
// block holds code.
FieldScriptStep field_script_op_0e(const FieldScriptArgs &args);        // indexed_jump
FieldScriptStep field_script_op_0f(const FieldScriptArgs &args);        // debug_command
// `args.length` counts the opcode, the descriptor byte if there is one, and the operands. That is
// the length field_script_push_call needs for the caller to resume on the next instruction.
FieldScriptStep field_script_op_10(const FieldScriptArgs &args);        // call_event_variable
FieldScriptStep field_script_op_11(const FieldScriptArgs &args);        // talk
FieldScriptStep field_script_op_12(const FieldScriptArgs &args);
FieldScriptStep field_script_op_13(const FieldScriptArgs &args);
FieldScriptStep field_script_op_14(const FieldScriptArgs &args);
FieldScriptStep field_script_wait_text_window(const FieldScriptArgs &args);  // 0x15
// An operand of 255 arrives as the owner's id, as -1 or unchanged, depending on the `resolve`
// setting of its place in the row. The handler sees only the result.
FieldScriptStep field_script_wait_actor_idle(const FieldScriptArgs &args);   // 0x16
FieldScriptStep field_script_op_18(const FieldScriptArgs &args);
FieldScriptStep field_script_op_19(const FieldScriptArgs &args);
FieldScriptStep field_script_op_1a(const FieldScriptArgs &args);
FieldScriptStep field_script_op_1b(const FieldScriptArgs &args);
FieldScriptStep field_script_calculate(const FieldScriptArgs &args);  // 0x1C
FieldScriptStep field_script_op_1d(const FieldScriptArgs &args);
FieldScriptStep field_script_op_1e(const FieldScriptArgs &args);
FieldScriptStep field_script_op_1f(const FieldScriptArgs &args);
FieldScriptStep field_script_op_27(const FieldScriptArgs &args);
FieldScriptStep field_script_op_28(const FieldScriptArgs &args);
FieldScriptStep field_script_op_29(const FieldScriptArgs &args);
FieldScriptStep field_script_op_2b(const FieldScriptArgs &args);
FieldScriptStep field_script_op_2c(const FieldScriptArgs &args);
FieldScriptStep field_script_op_2d(const FieldScriptArgs &args);
// field_script_reject already steps over the opcode byte and ends the run. In a row that is not of
// the own form, returning next or end_run after it would add the instruction's length on top of
// that byte.
FieldScriptStep field_script_op_2e(const FieldScriptArgs &args);  // stalled_nop, rejected
FieldScriptStep field_script_op_2f(const FieldScriptArgs &args);
FieldScriptStep field_script_op_31(const FieldScriptArgs &args);
FieldScriptStep field_script_open_text_window(const FieldScriptArgs &args);  // 0x32
FieldScriptStep field_script_show_text(const FieldScriptArgs &args);         // 0x33
FieldScriptStep field_script_op_34(const FieldScriptArgs &args);
FieldScriptStep field_script_op_35(const FieldScriptArgs &args);
FieldScriptStep field_script_op_37(const FieldScriptArgs &args);  // open_shop

// Pair opcodes 0x40-0x5A (first, second).
FieldScriptStep field_script_set_variable(const FieldScriptArgs &args);  // 0x40
// For pair opcodes pc is already behind the operands when the handler runs, and the machine adds
// nothing afterwards. A yield therefore resumes on the next instruction; to be run again, a
// handler has to take `args.length` off pc first.
FieldScriptStep field_script_op_41(const FieldScriptArgs &args);
FieldScriptStep field_script_op_42(const FieldScriptArgs &args);
FieldScriptStep field_script_op_43(const FieldScriptArgs &args);
// The machine resolves 255 by the row of opcode 0x44, which is the same for every sub-command, so
// a meaning that differs between sub-commands has to be settled after decoding.
FieldScriptStep field_script_misc_command(const FieldScriptArgs &args);  // 0x44
FieldScriptStep field_script_op_45(const FieldScriptArgs &args);
FieldScriptStep field_script_op_46(const FieldScriptArgs &args);
FieldScriptStep field_script_op_47(const FieldScriptArgs &args);
FieldScriptStep field_script_op_48(const FieldScriptArgs &args);
FieldScriptStep field_script_op_49(const FieldScriptArgs &args);
// If a handler runs another context on the spot, field_script_run puts `g_field_script` back
// before it returns, so the machine's next look at the active frame still finds the outer script.
FieldScriptStep field_script_start_actor_script(const FieldScriptArgs &args);  // 0x4A
FieldScriptStep field_script_op_4b(const FieldScriptArgs &args);
FieldScriptStep field_script_op_4c(const FieldScriptArgs &args);
FieldScriptStep field_script_op_4d(const FieldScriptArgs &args);
FieldScriptStep field_script_start_animation(const FieldScriptArgs &args);  // 0x4E
FieldScriptStep field_script_op_4f(const FieldScriptArgs &args);
FieldScriptStep field_script_op_50(const FieldScriptArgs &args);
FieldScriptStep field_script_op_51(const FieldScriptArgs &args);
FieldScriptStep field_script_op_52(const FieldScriptArgs &args);
FieldScriptStep field_script_op_53(const FieldScriptArgs &args);
FieldScriptStep field_script_op_54(const FieldScriptArgs &args);
FieldScriptStep field_script_op_55(const FieldScriptArgs &args);
FieldScriptStep field_script_op_56(const FieldScriptArgs &args);
FieldScriptStep field_script_op_57(const FieldScriptArgs &args);
FieldScriptStep field_script_play_sound(const FieldScriptArgs &args);  // 0x58
FieldScriptStep field_script_op_59(const FieldScriptArgs &args);
FieldScriptStep field_script_op_5a(const FieldScriptArgs &args);

// Extended opcodes 0x80-0x8C (operands 0-3).
FieldScriptStep field_script_op_80(const FieldScriptArgs &args);
// The machine decodes all four operands of an extended opcode whether or not the handler uses
// them, so the byte code has to carry a descriptor nibble for each, plus the bytes its kind takes.
FieldScriptStep field_script_op_81(const FieldScriptArgs &args);
FieldScriptStep field_script_op_82(const FieldScriptArgs &args);
FieldScriptStep field_script_op_84(const FieldScriptArgs &args);
// No step turns the running flag on again. Once a handler has stopped the run, for instance
// through a failed field_script_fits, it stays stopped even if the step is next.
FieldScriptStep field_script_op_85(const FieldScriptArgs &args);  // change_scene
FieldScriptStep field_script_op_86(const FieldScriptArgs &args);
FieldScriptStep field_script_op_87(const FieldScriptArgs &args);
FieldScriptStep field_script_op_88(const FieldScriptArgs &args);
FieldScriptStep field_script_op_89(const FieldScriptArgs &args);
FieldScriptStep field_script_op_8a(const FieldScriptArgs &args);
FieldScriptStep field_script_op_8b(const FieldScriptArgs &args);
FieldScriptStep field_script_op_8c(const FieldScriptArgs &args);

// The misc sub-commands 0x00-0x4E (0x30 and 0x31 have none): the operand in `args.v[0]`, 255 resolved to
// the owner for the rows that take a key.
FieldScriptStep field_script_misc_00(const FieldScriptArgs &args);  // return_to_title
FieldScriptStep field_script_misc_01(const FieldScriptArgs &args);  // start_timed_panel
FieldScriptStep field_script_misc_02(const FieldScriptArgs &args);  // set_game_flag
// These run on behalf of a pair opcode, so pc is already behind the whole instruction and
// `args.length` must not be added to it.
FieldScriptStep field_script_misc_03(const FieldScriptArgs &args);  // stop_actor
FieldScriptStep field_script_misc_04(const FieldScriptArgs &args);  // effect_animation_1
FieldScriptStep field_script_misc_05(const FieldScriptArgs &args);  // effect_animation_0
FieldScriptStep field_script_misc_06(const FieldScriptArgs &args);  // set_land_cleared
FieldScriptStep field_script_misc_07(const FieldScriptArgs &args);  // restart_tile_animation
FieldScriptStep field_script_misc_08(const FieldScriptArgs &args);  // finish_tile_animation
FieldScriptStep field_script_misc_09(const FieldScriptArgs &args);  // stop_second_song
FieldScriptStep field_script_misc_0a(const FieldScriptArgs &args);  // open_encyclopedia
FieldScriptStep field_script_misc_0b(const FieldScriptArgs &args);  // menu
FieldScriptStep field_script_misc_0c(const FieldScriptArgs &args);  // screen_sequence
FieldScriptStep field_script_misc_0d(const FieldScriptArgs &args);  // create_item
FieldScriptStep field_script_misc_0e(const FieldScriptArgs &args);  // play_second_song
FieldScriptStep field_script_misc_0f(const FieldScriptArgs &args);  // make_land_available
FieldScriptStep field_script_misc_10(const FieldScriptArgs &args);  // leave_party
// Clearing the running flag of the current context does not cut the instruction short: the loop
// tests the flag between instructions, so the handler finishes first.
FieldScriptStep field_script_misc_11(const FieldScriptArgs &args);  // stop_actor_script
FieldScriptStep field_script_misc_12(const FieldScriptArgs &args);  // get_item_count
FieldScriptStep field_script_misc_13(const FieldScriptArgs &args);  // receive_item
FieldScriptStep field_script_misc_14(const FieldScriptArgs &args);  // consume_item
FieldScriptStep field_script_misc_15(const FieldScriptArgs &args);  // get_land_state
FieldScriptStep field_script_misc_16(const FieldScriptArgs &args);  // toggle_actor_hidden
FieldScriptStep field_script_misc_17(const FieldScriptArgs &args);  // turn_actor
FieldScriptStep field_script_misc_18(const FieldScriptArgs &args);  // add_companion
FieldScriptStep field_script_misc_19(const FieldScriptArgs &args);  // release_companion
FieldScriptStep field_script_misc_1a(const FieldScriptArgs &args);  // set_script_only
FieldScriptStep field_script_misc_1b(const FieldScriptArgs &args);  // start_interaction
FieldScriptStep field_script_misc_1c(const FieldScriptArgs &args);  // restart_palette_animation
FieldScriptStep field_script_misc_1d(const FieldScriptArgs &args);  // stop_palette_animation
FieldScriptStep field_script_misc_1e(const FieldScriptArgs &args);  // restart_tint_animation
FieldScriptStep field_script_misc_1f(const FieldScriptArgs &args);  // stop_tint_animation
FieldScriptStep field_script_misc_20(const FieldScriptArgs &args);  // enable_node
FieldScriptStep field_script_misc_21(const FieldScriptArgs &args);  // disable_node
FieldScriptStep field_script_misc_22(const FieldScriptArgs &args);  // add_template_item
FieldScriptStep field_script_misc_23(const FieldScriptArgs &args);  // select_golem_cell
FieldScriptStep field_script_misc_24(const FieldScriptArgs &args);  // publish_golem_cell
FieldScriptStep field_script_misc_25(const FieldScriptArgs &args);  // raise_companion_intensity
FieldScriptStep field_script_misc_26(const FieldScriptArgs &args);  // discard_item
FieldScriptStep field_script_misc_27(const FieldScriptArgs &args);  // stop_non_script_actors
FieldScriptStep field_script_misc_28(const FieldScriptArgs &args);  // actor_loop_stub
FieldScriptStep field_script_misc_29(const FieldScriptArgs &args);  // unlock_encyclopedia
FieldScriptStep field_script_misc_2a(const FieldScriptArgs &args);  // open_carda
// field_script_run writes the owner's event argument variable anew at the start of each run, even
// one that is only waited out. A value stored in that variable lasts no longer than the owner's
// next run.
FieldScriptStep field_script_misc_2b(const FieldScriptArgs &args);  // set_variable
FieldScriptStep field_script_misc_2c(const FieldScriptArgs &args);  // clear_script_only
FieldScriptStep field_script_misc_2d(const FieldScriptArgs &args);  // get_companion_status
FieldScriptStep field_script_misc_2e(const FieldScriptArgs &args);  // rename_companion
FieldScriptStep field_script_misc_2f(const FieldScriptArgs &args);  // pixel_lookup_2f
FieldScriptStep field_script_misc_32(const FieldScriptArgs &args);  // unknown_32
FieldScriptStep field_script_misc_33(const FieldScriptArgs &args);  // disable_pair_indicators
FieldScriptStep field_script_misc_34(const FieldScriptArgs &args);  // find_faced_item
FieldScriptStep field_script_misc_35(const FieldScriptArgs &args);  // sequence_0
FieldScriptStep field_script_misc_36(const FieldScriptArgs &args);  // sequence_1
FieldScriptStep field_script_misc_37(const FieldScriptArgs &args);  // show_timed_text
FieldScriptStep field_script_misc_38(const FieldScriptArgs &args);  // defeat_actor
FieldScriptStep field_script_misc_39(const FieldScriptArgs &args);  // receive_money
FieldScriptStep field_script_misc_3a(const FieldScriptArgs &args);  // spend_money
FieldScriptStep field_script_misc_3b(const FieldScriptArgs &args);  // set_current_land
FieldScriptStep field_script_misc_3c(const FieldScriptArgs &args);  // advance_weekday
FieldScriptStep field_script_misc_3d(const FieldScriptArgs &args);  // hide_actor_panels
FieldScriptStep field_script_misc_3e(const FieldScriptArgs &args);  // open_shop
FieldScriptStep field_script_misc_3f(const FieldScriptArgs &args);  // cache_inventory_values
// The owner is that of the context in `g_field_script`, so inside a nested run it is the inner
// script's owner, not that of the script that started it.
FieldScriptStep field_script_misc_40(const FieldScriptArgs &args);  // stop_owner_actor
FieldScriptStep field_script_misc_41(const FieldScriptArgs &args);  // apply_region_effects
FieldScriptStep field_script_misc_42(const FieldScriptArgs &args);  // fade_out
FieldScriptStep field_script_misc_43(const FieldScriptArgs &args);  // pixel_lookup_43
FieldScriptStep field_script_misc_44(const FieldScriptArgs &args);  // set_duel_mode
FieldScriptStep field_script_misc_45(const FieldScriptArgs &args);  // stop_song
FieldScriptStep field_script_misc_46(const FieldScriptArgs &args);  // audio_f1
FieldScriptStep field_script_misc_47(const FieldScriptArgs &args);  // reset_party_level
FieldScriptStep field_script_misc_48(const FieldScriptArgs &args);  // apply_region_level_ups
FieldScriptStep field_script_misc_49(const FieldScriptArgs &args);  // unknown_49
// For a pair opcode yield and end_run come to the same thing, since both only clear the running
// flag and pc is already on the next instruction.
FieldScriptStep field_script_misc_4a(const FieldScriptArgs &args);  // wait
FieldScriptStep field_script_misc_4b(const FieldScriptArgs &args);  // set_gosub_result
FieldScriptStep field_script_misc_4c(const FieldScriptArgs &args);  // set_money
FieldScriptStep field_script_misc_4d(const FieldScriptArgs &args);  // open_carda_scene
// After any handler the machine still reads the active frame and the running flag through
// `g_field_script`. A handler that resets script state has to leave that pointer on a context
// whose depth is valid.
FieldScriptStep field_script_misc_4e(const FieldScriptArgs &args);  // new_game

// Requests a change to `scene` (object, spawn point, the three audio bytes) and leaves the script idle.
void field_script_request_scene_change(int32_t scene, int32_t object, uint32_t audio, int32_t spawn);
