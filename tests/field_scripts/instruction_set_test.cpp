// Every row of the instruction set through the machine: the instruction assembled from the table with
// operands 3, 4, 5, ... (byte kinds), run once by scene record 3, then where pc stands, whether the run went
// on, what reached the operation the row forwards to, and the result word.
#include "game/src/overlays/field/scripts/script_opcodes.h"
#include "script_fixture.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_script_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace kesh::test {
namespace {

using Step = FieldScriptStep;

constexpr uint8_t kOwner = 3;
// When the run reaches that wait, pc ends up just behind it, so expected positions are the
// instruction's length plus 3. A length of 3 gives pc 6.
constexpr int kGoesOn = 3;  // the wait that ends every test script: its length

// One expectation for one row of the instruction set. `step` picks the check made on pc; `call`
// and `result` add checks on the forwarded operation and on the result word, and are skipped when
// left at their defaults.
struct RowCase {
    FieldScriptFamily family;
    uint8_t code;
    int length;  // bytes of the instruction as assembled
    Step step;   // next: the run reached the closing wait; moved: pc is checked against `moved_to`
    // An empty name means that no call is checked, not that no call is allowed.
    FieldCall call{};
    // Optional because 0 is a real expectation: unset skips the check, while 0 demands a zero.
    std::optional<int32_t> result{};
    // A row with this set is exempt from the check of the assembled size, but `length` still
    // counts for the expected pc.
    std::function<void(EventScriptAssembler &)> build{};  // in place of the generic form
    int moved_to = -1;                                    // -1: the script is idle afterwards
};

constexpr auto S = FieldScriptFamily::simple;
constexpr auto P = FieldScriptFamily::pair;
constexpr auto E = FieldScriptFamily::extended;
constexpr auto M = FieldScriptFamily::misc;

std::function<void(EventScriptAssembler &)> raw(Bytes b) {
    // The bytes are captured by copy, because the function object lives on in the table long after
    // the argument is gone.
    return [b](EventScriptAssembler &a) { a.raw(b); };
}

// The generic form of a row: fixed operands 3, 4, ...; kinded ones byte-kind 3, 4, ...; decoded ones
// byte-kind too; a misc sub-command with operand 7.
void assemble(const FieldScriptRow &row, EventScriptAssembler &a) {
    switch (row.family) {
    case FieldScriptFamily::simple: {
        // Operands count up from 3, so a handler that swaps or skips one passes different numbers
        // on to the operation and the argument comparison fails.
        std::vector<ScriptOperand> ops;
        for (uint8_t i = 0; i < row.operand_count; ++i) {
            ops.push_back(script_u8(static_cast<uint8_t>(3 + i)));
        }
        // `op` takes its operands as a braced list, whose length is fixed when the test is
        // compiled, so a count known only at run time needs one branch for each size. The last
        // branch serves five operands; a row with more would need a branch of its own.
        switch (ops.size()) {
        case 0: a.op(row.code); break;
        case 1: a.op(row.code, {ops[0]}); break;
        case 2: a.op(row.code, {ops[0], ops[1]}); break;
        case 3: a.op(row.code, {ops[0], ops[1], ops[2]}); break;
        case 4: a.op(row.code, {ops[0], ops[1], ops[2], ops[3]}); break;
        default: a.op(row.code, {ops[0], ops[1], ops[2], ops[3], ops[4]}); break;
        }
        break;
    }
    case FieldScriptFamily::pair:
        // Two operands after the code, 4 bytes in all, and the handlers see 3 and 4.
        a.pair(row.code, pair_u8(3), pair_u8(4));
        break;
    case FieldScriptFamily::extended:
        // Four operands, 3 to 6, in an instruction of 7 bytes.
        a.ext(row.code, pair_u8(3), pair_u8(4), pair_u8(5), pair_u8(6));
        break;
    case FieldScriptFamily::misc:
        // Misc rows have no opcode of their own: they are pair instruction 0x44 with the
        // sub-command as first operand. The pair row 0x44, assembled in its generic form with 3
        // and 4, is therefore sub-command 3 on operand 4, which is why it expects
        // `field_stop_actor` with 4 while misc row 0x03 expects the same call with 7.
        a.pair(0x44, pair_u8(row.code), pair_u8(7));
        break;
    }
}

// Columns are family, code, length, step, call, result, build and moved_to. Row 0x19 is 3 bytes
// long and goes on, so pc must be 3 + 3 = 6 and `field_play_sound` must have received 3 and 4. The
// jumps with moved_to 3 land right behind their own three bytes, where the closing wait starts, so
// pc is 6 there too. The indexed jump has a two-byte table behind it and lands at 5, giving pc 8.
// The order of the rows does not matter, since each is run from a fresh set-up.
const RowCase kCases[] = {
    {S, 0x00, 1, Step::moved, {}, {}, raw({0x00})},
    {S, 0x01, 3, Step::moved, {}, {}, raw({0x01, 0x03, 0x00}), 3},
    {S, 0x02, 3, Step::moved, {}, {}, raw({0x02, 0x03, 0x00}), 3},
    {S, 0x03, 2, Step::next, {"field_end_party_script_control", {}}},
    {S, 0x04, 3, Step::moved, {}, {}, raw({0x04, 0x05, 0x00}), 3},
    {S, 0x05, 3, Step::moved, {}, {}, raw({0x05, 0x03, 0x00}), 3},
    {S, 0x06, 1, Step::next},
    {S, 0x07, 1, Step::next},
    {S, 0x08, 6, Step::next},
    {S, 0x09, 3, Step::moved, {}, {}, [](EventScriptAssembler &a) { a.op("switch", {script_u8(3)}).raw({3, 3, 0}); }, 6},
    {S, 0x0A, 3, Step::end_run},
    {S, 0x0B, 10, Step::next},
    {S, 0x0C, 10, Step::next},
    {S, 0x0D, 9, Step::next},
    {S, 0x0E, 3, Step::moved, {}, {}, [](EventScriptAssembler &a) { a.op("indexed_jump", {{0, 3}}).raw({2, 0}); }, 5},
    {S, 0x0F, 2, Step::next},
    {S, 0x10, 3, Step::moved, {}, {}, raw({0x10, 0x00, 0x71}), 0},
    {S, 0x11, 7, Step::next},
    {S, 0x12, 3, Step::yield},
    {S, 0x13, 4, Step::next},
    {S, 0x14, 2, Step::next, {}, 0},
    {S, 0x15, 2, Step::next, {}, 0},
    {S, 0x16, 2, Step::yield, {"field_is_actor_idle", {3}}},
    {S, 0x17, 1, Step::yield},
    {S, 0x18, 3, Step::next, {"field_seek_scene_resource", {3}}},
    {S, 0x19, 3, Step::next, {"field_play_sound", {3, 4}}},
    {S, 0x1A, 3, Step::next},
    {S, 0x1B, 5, Step::next},
    {S, 0x1C, 6, Step::next, {}, 7, [](EventScriptAssembler &a) { a.op("calculate", {script_u8(3), script_u8(4), {0, kResult}}); }},
    {S, 0x1D, 5, Step::next},
    {S, 0x1E, 2, Step::next, {"field_battle_start", {3}}},
    {S, 0x1F, 1, Step::next, {"field_battle_suspend", {}}},
    {S, 0x20, 1, Step::yield}, {S, 0x21, 1, Step::yield}, {S, 0x22, 1, Step::yield}, {S, 0x23, 1, Step::yield},
    {S, 0x24, 1, Step::next},
    {S, 0x25, 1, Step::yield}, {S, 0x26, 1, Step::yield},
    {S, 0x27, 2, Step::next, {"field_release_actor_resource_slot", {3}}},
    {S, 0x28, 5, Step::next, {"field_open_ring_menu", {0, 3, 4, 5}}},
    {S, 0x29, 1, Step::next, {"field_get_ring_result", {}}, 0},
    {S, 0x2A, 6, Step::next},
    {S, 0x2B, 5, Step::next},
    {S, 0x2C, 3, Step::next},
    {S, 0x2D, 4, Step::next},
    {S, 0x2E, 1, Step::end_run, {}, {}, raw({0x2E})},
    {S, 0x2F, 4, Step::next},
    {S, 0x30, 1, Step::end_run},
    {S, 0x31, 6, Step::next},
    {S, 0x32, 6, Step::next, {"field_resolve_talk_window", {3, 4, 5, 6}}},
    {S, 0x33, 5, Step::next},
    {S, 0x34, 5, Step::next, {"field_play_set_sfx_group0", {3, 4, 5}}},
    {S, 0x35, 5, Step::next, {"field_spawn_targeted_animation_actor", {3, 5, 1}}},
    {S, 0x36, 1, Step::end_run},
    {S, 0x37, 4, Step::next},
    {S, 0x38, 1, Step::next},
    {S, 0x39, 1, Step::end_run}, {S, 0x3A, 1, Step::end_run}, {S, 0x3B, 1, Step::end_run}, {S, 0x3C, 1, Step::end_run},
    {S, 0x3D, 1, Step::end_run}, {S, 0x3E, 1, Step::end_run}, {S, 0x3F, 1, Step::end_run},

    {P, 0x40, 4, Step::next},
    {P, 0x41, 4, Step::next, {"field_control_animation", {0, 3, 4, 1}}},
    {P, 0x42, 4, Step::next},
    {P, 0x43, 4, Step::next},
    {P, 0x44, 4, Step::next, {"field_stop_actor", {4}}},
    {P, 0x45, 4, Step::next},
    {P, 0x46, 4, Step::next, {"field_test_actor_depth_overlap", {3, 4}}},
    {P, 0x47, 4, Step::next, {"field_activate_actor_resource_slot", {3, 4, 0}}},
    {P, 0x48, 4, Step::next},  // nothing chosen on the gosub screen: no companion joins
    {P, 0x49, 4, Step::next, {"field_activate_actor_resource_slot", {3, 65, 1}}},  // no golem 4: kind 65 + 0
    {P, 0x4A, 4, Step::end_run},
    {P, 0x4B, 4, Step::next, {"field_set_object_visible", {3, 4, 1}}},
    {P, 0x4C, 4, Step::next, {"field_set_object_visible", {3, 4, 0}}},
    {P, 0x4D, 4, Step::next},
    {P, 0x4E, 4, Step::next, {"field_spawn_shared_animation_actor", {3, 4}}},
    {P, 0x4F, 4, Step::next},
    {P, 0x50, 4, Step::next, {"field_retire_actor", {3, 4}}},
    {P, 0x51, 4, Step::next, {}, -1},
    {P, 0x52, 4, Step::next},
    {P, 0x53, 4, Step::next, {"field_fade_song", {1, 4, 3}}},
    {P, 0x54, 4, Step::next, {"field_play_song_section", {3, 4}}},
    {P, 0x55, 4, Step::next, {"field_fade_song", {0, 4, 3}}},
    {P, 0x56, 4, Step::next},
    {P, 0x57, 4, Step::next},
    {P, 0x58, 4, Step::next, {"field_play_sound", {3, 4}}},
    {P, 0x59, 4, Step::next},
    {P, 0x5A, 4, Step::next},
    {P, 0x5B, 4, Step::next}, {P, 0x5C, 4, Step::next}, {P, 0x5D, 4, Step::next}, {P, 0x5E, 4, Step::next},
    {P, 0x5F, 4, Step::next},

    {E, 0x80, 7, Step::next},
    {E, 0x81, 7, Step::next, {"field_set_all_actor_render_state", {3, 4, 5, 0, 6}}},
    {E, 0x82, 7, Step::moved},  // the reloaded actor 3 is the owner: its script stops
    {E, 0x83, 7, Step::next},
    {E, 0x84, 7, Step::next, {"field_queue_battle_entry_change", {3, 4, 5, 6}}},
    {E, 0x85, 7, Step::moved},
    {E, 0x86, 7, Step::next},
    {E, 0x87, 7, Step::next},
    {E, 0x88, 7, Step::next, {"field_begin_gover_transition", {3, 4, 5}}},
    {E, 0x89, 7, Step::next},
    {E, 0x8A, 7, Step::next, {"field_spawn_targeted_animation_actor", {3, 4, 1}}},
    {E, 0x8B, 7, Step::next},
    {E, 0x8C, 7, Step::next, {"field_revive_actor", {3, 4, 5, 6}}},
    {E, 0x8D, 7, Step::next}, {E, 0x8E, 7, Step::next}, {E, 0x8F, 7, Step::next},

    {M, 0x00, 4, Step::next, {"field_request_return_to_title", {7}}},
    {M, 0x01, 4, Step::next, {"field_start_timed_panel", {7}}},
    {M, 0x02, 4, Step::next},  // the records' own operations: their tests check what they change
    {M, 0x03, 4, Step::next, {"field_stop_actor", {7}}},
    {M, 0x04, 4, Step::next, {"field_play_effect_animation", {7, 1}}},
    {M, 0x05, 4, Step::next, {"field_play_effect_animation", {7, 0}}},
    {M, 0x06, 4, Step::next},
    {M, 0x07, 4, Step::next, {"field_control_animation", {0, 7, 0, 2}}},
    {M, 0x08, 4, Step::next, {"field_control_animation", {0, 7, -1, 4}}},
    {M, 0x09, 4, Step::next, {"field_stop_second_song", {}}},
    {M, 0x0A, 4, Step::next, {"field_run_zukan", {7}}},
    {M, 0x0B, 4, Step::next, {"field_run_menu_op", {7}}},
    {M, 0x0C, 4, Step::next, {"field_open_gosub_screen_sequence", {0}}},
    {M, 0x0D, 4, Step::next, {}, 255},  // nothing chosen
    {M, 0x0E, 4, Step::next, {"field_play_second_song", {}}},
    {M, 0x0F, 4, Step::next},
    {M, 0x10, 4, Step::next, {"field_release_actor_resource_slot", {1}}},  // slot 7: the companion leaves
    {M, 0x11, 4, Step::next},
    // The inventory's and the party's own operations: their tests check what they change.
    {M, 0x12, 4, Step::next, {}, 0},
    {M, 0x13, 4, Step::next},
    {M, 0x14, 4, Step::next},
    {M, 0x15, 4, Step::next, {}, 0},  // land 7 locked
    {M, 0x16, 4, Step::next},
    {M, 0x17, 4, Step::next},
    {M, 0x18, 4, Step::next, {}, 255},  // the scene has no pet templates
    {M, 0x19, 4, Step::next, {}, 255},  // nothing chosen
    {M, 0x1A, 4, Step::next},
    {M, 0x1B, 4, Step::next},
    {M, 0x1C, 4, Step::next, {"field_control_animation", {1, 7, 0, 2}}},
    {M, 0x1D, 4, Step::next, {"field_control_animation", {1, 7, -1, 1}}},
    {M, 0x1E, 4, Step::next, {"field_control_animation", {2, 7, 0, 2}}},
    {M, 0x1F, 4, Step::next, {"field_control_animation", {2, 7, -1, 1}}},
    {M, 0x20, 4, Step::next, {"field_set_node_enabled", {7, 1}}},
    {M, 0x21, 4, Step::next, {"field_set_node_enabled", {7, 0}}},
    {M, 0x22, 4, Step::next, {}, -1},  // the scene has no item templates
    // The companion's logic cells and gauge are the battle context's own, outside a battle here.
    {M, 0x23, 4, Step::next},
    {M, 0x24, 4, Step::next},
    {M, 0x25, 4, Step::next},
    {M, 0x26, 4, Step::next},
    {M, 0x27, 4, Step::next},
    {M, 0x28, 4, Step::next},
    {M, 0x29, 4, Step::next},
    {M, 0x2A, 4, Step::next, {"field_open_carda", {7}}},
    {M, 0x2B, 4, Step::next},
    {M, 0x2C, 4, Step::next},
    {M, 0x2D, 4, Step::next, {}, static_cast<int32_t>(0x80040000)},  // no pet 7
    {M, 0x2E, 4, Step::next, {"field_rename_stored_companion", {7}}},
    {M, 0x2F, 4, Step::next, {"field_set_pixel_lookup", {7}}},
    {M, 0x30, 4, Step::next}, {M, 0x31, 4, Step::next},
    {M, 0x32, 4, Step::next},
    {M, 0x33, 4, Step::next},
    {M, 0x34, 4, Step::next},
    {M, 0x35, 4, Step::next, {"field_control_sequence", {7, 0}}},
    {M, 0x36, 4, Step::next, {"field_control_sequence", {7, 1}}},
    {M, 0x37, 4, Step::next},
    {M, 0x38, 4, Step::next},  // defeats a record of the battle; there is none here
    {M, 0x39, 4, Step::next, {}, 1},
    {M, 0x3A, 4, Step::next, {}, 0},  // no money to spend
    {M, 0x3B, 4, Step::next},
    {M, 0x3C, 4, Step::next},
    {M, 0x3D, 4, Step::next},
    {M, 0x3E, 4, Step::next, {"field_open_shop_mode_0", {7}}},
    {M, 0x3F, 4, Step::next},
    {M, 0x40, 4, Step::next, {"field_stop_actor", {7}}},
    {M, 0x41, 4, Step::next},
    {M, 0x42, 4, Step::next, {"field_begin_scene_fade_out", {}}},
    {M, 0x43, 4, Step::next, {"field_set_pixel_lookup", {7}}},
    {M, 0x44, 4, Step::next},
    {M, 0x45, 4, Step::next, {"field_stop_song", {}}},
    {M, 0x46, 4, Step::next},
    {M, 0x47, 4, Step::next, {"field_spawn_shared_animation_actor", {0, 35}}},  // the hero's first level-up
    {M, 0x48, 4, Step::next},  // no pet 7
    {M, 0x49, 4, Step::next},
    {M, 0x4A, 4, Step::end_run},
    {M, 0x4B, 4, Step::next},
    {M, 0x4C, 4, Step::next},
    {M, 0x4D, 4, Step::moved, {"field_open_carda", {0}}},
    {M, 0x4E, 4, Step::next},
};

// Builds a small script around one instruction, runs it once through the real script machine and
// reports where it stopped. The operations that rows forward to are recorded by the fakes, which
// the test inspects afterwards.
class InstructionSetTest : public ScriptTest {
protected:
    // Runs the case's instruction, then a wait, as record 3's script; pc's offset from the script's start
    // afterwards, -1 when the script is idle.
    int run(const RowCase &c, const FieldScriptRow &row) {
        EventScriptAssembler a;
        if (c.build) {
            c.build(a);
        } else {
            assemble(row, a);
        }
        // Only generic forms are measured. Hand-built ones may append data, such as the jump table
        // of the indexed jump, that `length` does not include.
        if (!c.build) {
            EXPECT_EQ(static_cast<size_t>(c.length), a.size()) << "assembled bytes";
        }
        // Without this wait an instruction that goes on would run into whatever bytes follow the
        // script. It also makes going on visible, as pc moves past it.
        a.wait_frames(script_u8(0));
        EventScriptAssembler called;  // event script 1, for the event-script call
        called.wait_frames(script_u8(0));
        // The order fixes the numbers: the instruction under test is event script 0 and the called
        // one is event script 1. The returned pointer is the base from which the offset is
        // measured.
        const uint8_t *start = install({a, called});
        FieldActorRecord &r = scene_record(3, kOwner);
        // Placed by hand at the instruction, so the run does not depend on the record having an
        // event or a script table set up.
        r.script.frames[0].pc = start;
        // Written again after `install` and `scene_record`, so the run begins with this value
        // whatever they did to the runtime words.
        runtime_words_set(8, 1);
        field_script_run(&r.script);
        // The depth is read after the run, because a call can have pushed a frame, and the frame
        // on top is the one that shows where the script stands.
        const FieldScriptFrame &f = r.script.frames[r.script.depth];
        // A null pc means that the script is idle. It is mapped to -1, which cannot be mistaken
        // for an offset inside the script.
        return f.pc == nullptr ? -1 : static_cast<int>(f.pc - start);
    }
    // The index counts 32-bit words from the start of the runtime's script words, whatever type
    // they are declared with.
    static void runtime_words_set(int index, int32_t value) {
        reinterpret_cast<int32_t *>(g_field_runtime_context.script_words)[index] = value;
    }
};

// Works in both directions: each case must find its row in the instruction set and behave as
// listed, and at the end each row of the instruction set must have had a case. Adding a row
// without extending `kCases` fails here.
TEST_F(InstructionSetTest, EveryRowDecodesRunsAndForwards) {
    std::set<std::pair<int, int>> seen;
    for (const RowCase &c : kCases) {
        // Called for each case, because an instruction may change records, variables or the
        // current script, and the next one must not see that.
        SetUp();
        // Recorded calls have to be dropped as well, or a call left over from an earlier row could
        // satisfy a later one that forwards nothing.
        g_field_fakes.calls.clear();
        const FieldScriptRow *row = field_script_row(c.family, c.code);
        // Stops the whole test, since the row is dereferenced below. The code is cast to int
        // because a `uint8_t` would print as a character.
        ASSERT_NE(nullptr, row) << int(c.code);
        // Family and code together form the key: codes repeat between families, such as 0x00,
        // which is both a simple and a misc row.
        seen.insert({static_cast<int>(c.family), c.code});
        // Names the row in each failure message of this pass. Rows may have no mnemonic, so the
        // null pointer is replaced before it is printed.
        SCOPED_TRACE(testing::Message() << "family " << static_cast<int>(c.family) << " code 0x" << std::hex << int(c.code)
                                        << " " << (row->mnemonic ? row->mnemonic : "(none)"));
        runtime_words_set(8, 1);
        const int pc = run(c, *row);
        switch (c.step) {
        case Step::next:
            EXPECT_EQ(c.length + kGoesOn, pc) << "went on to the closing wait";
            break;
        // The instruction was consumed but the closing wait was not reached, so pc stands at the
        // plain length: 3 for row 0x0A.
        case Step::end_run:
            EXPECT_EQ(c.length, pc) << "ended the run past the instruction";
            break;
        // pc stays at 0, on the instruction itself, so the next run would execute it again.
        case Step::yield:
            EXPECT_EQ(0, pc) << "yielded on the instruction";
            break;
        case Step::moved:
            // The default of -1 covers rows that stop the script, such as simple 0x00 and extended
            // 0x82 and 0x85: there is no pc left to compare.
            if (c.moved_to < 0) {
                EXPECT_EQ(-1, pc) << "left the script idle";
            } else if (c.code != 0x10) {  // the called script lies elsewhere
                // A jump target is followed by the closing wait, so the same 3 bytes are added:
                // the switch row lands at 6 and ends at 9.
                EXPECT_EQ(c.moved_to + kGoesOn, pc);
            }
            break;
        }
        if (!c.call.name.empty()) {
            // Only calls with the expected name are looked at, so a row may make other calls as
            // well without failing.
            const std::vector<FieldCall> calls = g_field_fakes.named(c.call.name);
            // Has to stop here when the list is empty, because `front()` on an empty vector is
            // undefined. Only the first matching call is compared.
            ASSERT_FALSE(calls.empty()) << c.call.name << " not called";
            EXPECT_EQ(c.call.args, calls.front().args) << c.call.name;
        }
        // Tests whether an expectation is present, not its value, so rows that expect 0 are
        // checked too.
        if (c.result) {
            EXPECT_EQ(*c.result, result());
        }
    }
    // The reverse check, driven by the instruction set itself. It runs after the loop, when `seen`
    // is complete, and reports each missing row instead of stopping at the first.
    for (const FieldScriptRow &row : field_script_rows()) {
        EXPECT_TRUE(seen.count({static_cast<int>(row.family), row.code})) << "no case for code " << int(row.code);
    }
}

}  // namespace
}  // namespace kesh::test
