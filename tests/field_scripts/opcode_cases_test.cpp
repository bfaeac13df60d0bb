// The opcodes' own rules: the switch and indexed jump with their block bounds, the scene change's audio
// bytes, the new game, the position's word wrap, the land refusals, the runtime-word bound and the shops.
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "script_fixture.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_script_services.h"
#include "tests/support/party_resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kesh::test {
namespace {

using Script = EventScriptAssembler;
// The id equals the slot used in `scene_record(3, kOwner)`, so a diagnostic naming 3 fits the
// record's id as well as its index.
constexpr uint8_t kOwner = 3;

class OpcodeCases : public ScriptTest {
protected:
    // Record 3's script, loaded (the image's load resets the runtime words) but not run.
    FieldScriptState &start(const Script &code) {
        // Installing has to come first, because loading the image resets the runtime words. A test
        // that needs a word preset must therefore write it after `start()` and then call
        // `field_script_run()` itself, as `run()` leaves no gap for it.
        const uint8_t *pc = install({code});
        FieldActorRecord &r = scene_record(3, kOwner);
        r.script.frames[0].pc = pc;
        return r.script;
    }
    FieldScriptState &run(const Script &code) {
        FieldScriptState &s = start(code);
        field_script_run(&s);
        return s;
    }
    // The tuple follows `diagnostic()`: status, code, then two arguments. When the machine stops
    // on an instruction the arguments are the owner id and the opcode; the land and
    // screen-sequence refusals below carry 44 and the rejected operand instead.
    static std::tuple<int, int, int, int> refused(int arg0, int arg1) { return {0x8001, 1, arg0, arg1}; }
};

TEST_F(OpcodeCases, SwitchAndIndexedJumpBranchFromTheEntryTheyChoose) {
    struct Case {
        const char *name;
        Script code;
        int32_t result;
    };
    // Each body is 6 bytes, a 5-byte store and the `ret`, and the hand-written deltas rely on
    // that. Counted from the first case, the bodies start at 9, 15 and 21: case 1 at 0 plus 9,
    // case 2 at 3 plus 12, case 255 at 6 plus 15. Changing the store's operand width means
    // recomputing the deltas.
    const auto set = [](int v) { return Script().set_variable(pair_ref(kResult), pair_u8(static_cast<uint8_t>(v))).ret(); };
    Script on300;
    // Cases 1, 2 and the 255 case, each {key, delta counted from the case}: 300 matches no key.
    on300.op("switch", {script_u16(300)}).raw({1, 9, 0, 2, 12, 0, 255, 15, 0});
    on300.raw(set(1).bytes()).raw(set(2).bytes()).raw(set(3).bytes());
    Script on2;
    on2.op("switch", {script_u8(2)}).raw({1, 9, 0, 2, 12, 0, 255, 15, 0});
    on2.raw(set(1).bytes()).raw(set(2).bytes()).raw(set(3).bytes());
    Script indexed;
    // Variable word 9 holds 2: the third entry, whose delta counts from itself.
    indexed.set_variable(pair_ref(kWord9), pair_u8(2)).raw({0x0E, 0x20, 0x71, 9, 0, 9, 0, 8, 0});
    // Counted from the 0x0E byte, the entries lie at 3, 5 and 7 and the two bodies at 9 and 15.
    // Entry 2 gives 7 + 8 = 15, the store of 2. Entries 0 and 1 would land inside the first body,
    // at 12 and 14.
    indexed.raw(set(1).bytes()).raw(set(2).bytes());
    const Case cases[] = {{"300 takes the 255 case", on300, 3}, {"2 its own", on2, 2}, {"entry 2", indexed, 2}};
    for (const Case &c : cases) {
        // Running the fixture's setup again gives each case a freshly reset field, so a result
        // cannot carry over from the case before.
        SetUp();
        run(c.code);
        EXPECT_EQ(c.result, result()) << c.name;
        EXPECT_EQ(0, g_game_diagnostic_status) << c.name;
    }
}

TEST_F(OpcodeCases, SwitchAndIndexedJumpThatLeaveTheBlockEndTheRun) {
    struct Case {
        const char *name;
        Bytes code;
        uint8_t opcode;
    };
    const Case cases[] = {
        {"cases without a 255 key run off the block", {0x09, 0x01, 0x07, 1, 3, 0}, 0x09},
        {"a table entry past the block", {0x0E, 0x00, 0x71}, 0x0E},
    };
    for (const Case &c : cases) {
        SetUp();
        // The block ends right after the script: the scene data holds nothing else.
        const uint8_t *pc = install({Script().raw(c.code)});
        // Word 8 is the index variable of the 0x0E case, whose reference is 0x7100. With 2-byte
        // entries starting 3 bytes in, entry 40000 would lie 80003 bytes after the opcode. It is
        // set after `install()`, whose load would reset it.
        reinterpret_cast<int32_t *>(g_field_runtime_context.script_words)[8] = 40000;
        FieldActorRecord &r = scene_record(3, kOwner);
        const size_t room = sizeof g_field_scene_data_buffer - static_cast<size_t>(pc - g_field_scene_data_buffer);
        // Everything behind the script up to the end of the buffer becomes 1, so the switch on 7
        // keeps reading cases with key 1. Neither a match nor a 255 key can stop it before the end
        // of the block. The fill starts after the code so that the instruction under test stays
        // intact.
        std::memset(const_cast<uint8_t *>(pc) + c.code.size(), 1, room - c.code.size());
        r.script.frames[0].pc = pc;
        field_script_run(&r.script);
        EXPECT_EQ(refused(kOwner, c.opcode), diagnostic()) << c.name;
        EXPECT_EQ(pc, r.script.frames[0].pc) << c.name << ": pc left on the opcode";
    }
}

TEST_F(OpcodeCases, TextWindowWaitYieldsUntilTheWindowClosesThenTakesItsChoice) {
    FieldScriptState &s = start(Script().op("wait_text_window", {script_u8(1)}).ret());
    const uint8_t *wait = s.frames[0].pc;
    FieldTextState &window = field_workspace().windows[1];
    static const uint8_t kText[] = {1, 0};
    window.flags.set_state(FIELD_TEXT_ACTIVE);
    window.text_cursor = kText;  // text remains: status 1
    // The choice is already in place during the first run, yet the result must still be 0 then:
    // the wait copies it to word 8 only once the window is closed.
    window.choice_index = 2;
    field_script_run(&s);
    EXPECT_EQ(wait, s.frames[0].pc) << "yields on the wait";
    EXPECT_EQ(0, result());
    // The state is the one thing changed between the two runs. The second run starts on the same
    // wait instruction, now gets past it and reaches the `ret` in that run.
    window.flags.set_state(FIELD_TEXT_CLOSED);
    field_script_run(&s);
    EXPECT_TRUE(s.idle());
    EXPECT_EQ(2, result()) << "the window's choice";
}

TEST_F(OpcodeCases, SceneChangeStoresTheAudioBytesAndLeavesTheScriptIdle) {
    struct Case {
        int32_t bank;
        int32_t expected_argument1;
    };
    // The u32 operand 0xFFFE05 packs three signed bytes: 0x05 is 5, 0xFE is -2 and 0xFF is -1. The
    // low byte goes to `scene_argument1`, unless it equals the current sound bank, in which case
    // -2 is stored; hence bank 5 expects -2 and bank 0 expects 5.
    for (const Case c : {Case{0, 5}, Case{5, -2}}) {
        SetUp();
        g_field_sound_bank_id = c.bank;
        g_field_music_id = 3;
        // The script has no `ret`, so it is the scene change itself that must leave the state
        // idle.
        FieldScriptState &s = run(Script().ext("change_scene", pair_u16(1), pair_u8(2), pair_u32(0xFFFE05), pair_u8(0x23)));
        const FieldRuntimeContext &w = g_field_runtime_context;
        EXPECT_EQ(c.expected_argument1, w.scene_argument1);
        EXPECT_EQ(-2, w.scene_entry);
        EXPECT_EQ(-1, w.scene_argument2);
        // The word reads from the top as 0x43, 0x02, 0x0001. The 0x43 is the request bit 0x40 with
        // spawn 3, the low digit of the operand 0x23.
        EXPECT_EQ(0x43020001u, w.transition.word) << "scene 1, object 2, spawn 3, requested";
        EXPECT_TRUE(s.idle());
        EXPECT_FALSE(s.running());
    }
}

TEST_F(OpcodeCases, NewGameLeavesEveryLandUnplacedAndTheFirstOnesCleared) {
    // These two values are leftovers that the new game has to wipe. Land 40 is chosen outside the
    // lands that end up cleared, 0 to 6 and 32, so a flag that survived would fail the loop below.
    g_field_game_state->words[5] = 9;
    g_field_game_state->lands[40].flags.set_cleared(true);
    run(Script().misc("new_game", pair_u8(0)).ret());
    const SavedGameLayout &saved = *g_field_game_state;
    for (int land = 0; land < 64; ++land) {
        EXPECT_EQ(15u, saved.lands[land].cell.x()) << land;
        EXPECT_EQ(15u, saved.lands[land].cell.z()) << land;
        EXPECT_EQ(land <= 6 || land == 32, saved.lands[land].flags.cleared()) << land;
    }
    EXPECT_TRUE(saved.lands[0].flags.artifact_obtained());
    EXPECT_EQ(1u, saved.control.artifact_count());
    EXPECT_EQ(0, saved.words[5]);
    EXPECT_EQ(0x10000000u, saved.flag_bits[0]);
    EXPECT_TRUE(saved.options.game_cleared() && saved.options.world_select_pending());
}

TEST_F(OpcodeCases, ActorPositionWordsWrapWithinTheReference) {
    // The low 12 bits of 0x7FE0 are a bit position: 0xFE0 / 32 = 127, the last word a reference
    // can name. The position takes three words, so the second and third wrap to 0 and 1 instead of
    // going on to 128 and 129.
    FieldScriptState &s = start(Script().op("read_actor_position", {script_u8(99), {0, 0x7FE0}}).ret());
    int32_t *words = reinterpret_cast<int32_t *>(g_field_runtime_context.script_words);
    // The words start non-zero because the expected position is zero; otherwise a read that stored
    // nothing would pass too.
    words[127] = words[0] = words[1] = 0x55;
    const uint32_t state = g_field_runtime_context.state = 0x1234;
    // No actor holds the key: the position reads as zero, written to words 127, 0 and 1.
    field_script_run(&s);
    EXPECT_EQ(0, words[127]);
    EXPECT_EQ(0, words[0]);
    EXPECT_EQ(0, words[1]);
    EXPECT_EQ(state, g_field_runtime_context.state) << "word 128 untouched";
}

TEST_F(OpcodeCases, LandsAboveSixtyThreeAreRefused) {
    struct Case {
        const char *name;
        Script code;
    };
    const Case cases[] = {
        {"set_land_entry_slot", Script().pair("set_land_entry_slot", pair_u8(64), pair_u8(1)).ret()},
        {"set_land_cleared", Script().misc("set_land_cleared", pair_u8(64)).ret()},
        {"set_current_land", Script().misc("set_current_land", pair_u8(64)).ret()},
    };
    for (const Case &c : cases) {
        SetUp();
        g_current_land = 7;
        run(c.code);
        EXPECT_EQ(refused(44, 64), diagnostic()) << c.name;
        EXPECT_EQ(7, g_current_land) << c.name;
    }
    SetUp();
    // Land 63 is the highest one accepted. The entry slot 6 reads back as 2, which is what the low
    // two bits of 6 leave.
    run(Script().pair("set_land_entry_slot", pair_u8(63), pair_u8(6)).misc("set_current_land", pair_u8(63)).ret());
    EXPECT_EQ(2u, g_field_game_state->lands[63].flags.entry_slot());
    EXPECT_EQ(63, g_current_land);
    EXPECT_EQ(0, g_game_diagnostic_status);
}

TEST_F(OpcodeCases, ScreenSequenceReadsOnlyTheRuntimeWords) {
    // One script holds both sides of the bound: index 255 is accepted and 256 refused. The single
    // recorded call must carry 77, the content of word 255, not the index.
    FieldScriptState &s = start(Script().misc("screen_sequence", pair_u8(255)).misc("screen_sequence", pair_u16(256)).ret());
    reinterpret_cast<int32_t *>(g_field_runtime_context.script_words)[255] = 77;
    field_script_run(&s);
    const std::vector<FieldCall> calls = g_field_fakes.named("field_open_gosub_screen_sequence");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(std::vector<int64_t>{77}, calls[0].args);
    EXPECT_EQ(refused(44, 256), diagnostic());
}

TEST_F(OpcodeCases, OwnerKeysAndNoneOperandsResolve) {
    run(Script()
            .pair("show_part", pair_u8(2), pair_u8(255))
            .misc("toggle_actor_hidden", pair_u8(255))
            .misc("stop_actor", pair_u8(255))
            .ret());
    // `show_part` hands its 255 on as -1, whereas `stop_actor` passes 255 through unchanged
    // instead of turning it into the owner's id 3.
    EXPECT_EQ((std::vector<int64_t>{2, -1, 1}), g_field_fakes.named("field_set_object_visible").at(0).args);
    EXPECT_EQ(std::vector<int64_t>{255}, g_field_fakes.named("field_stop_actor").at(0).args) << "not a key row";
}

// Shop lists: resource 10 holds u32 offsets by list + 1, a list a count and entries (price << 9, bit 8 an
// item record, low byte the id); resource 5 the item records.
struct ShopSeen {
    // The count stays at -1 when no shop was opened, which the tests use as the mark of a refusal;
    // an opened but empty shop would give 0.
    int64_t count = -1;
    std::vector<FieldShopEntry> entries;
};

ShopSeen shop_seen() {
    ShopSeen seen;
    const std::vector<FieldCall> calls = g_field_fakes.named("field_open_shop_mode_1");
    if (!calls.empty()) {
        seen.count = calls[0].args[0];
        // The second argument is recorded as an address, so the entries are read when this
        // function is called and not when the shop opened. Call it straight after the run, while
        // the list is still in place.
        const auto *e = reinterpret_cast<const FieldShopEntry *>(calls[0].args[1]);
        seen.entries.assign(e, e + seen.count);
    }
    return seen;
}

TEST_F(OpcodeCases, ShopsPriceTheirEntriesByTheirForm) {
    // The first entry is id 5 at price 10; the second has bit 8 set and names item record 0 at
    // price 6. In the shop an item record appears as 0x8000 plus its index.
    const std::vector<uint32_t> entries = {10u << 9 | 5, 6u << 9 | 0x100 | 0};
    struct Case {
        const char *name;
        Script code;
        std::vector<std::pair<uint16_t, int32_t>> shown;
    };
    // Both rates stand for the whole price, 16 sixteenths and 8 eighths. The plain entry costs 10
    // either way, while the item costs the 6 from its entry under 0x37 and its own value of 40
    // under 0x4F.
    const Case cases[] = {
        {"by entry, sixteenths", Script().op(0x37, {script_u8(0), script_u8(16)}).ret(), {{5, 10}, {0x8000, 6}}},
        {"items by value, eighths", Script().pair(0x4F, pair_u8(0), pair_u8(8)).ret(), {{5, 10}, {0x8000, 40}}},
    };
    for (const Case &c : cases) {
        SetUp();
        install({c.code});
        // The blank item record's price: base 40 of category 0 and type 0, material 0's factor 1, and its four
        // special ids 0 worth nothing.
        PriceTable prices;
        prices.base[{0, 0}] = 40;
        prices.factors[0] = 1;
        place_scene_resources({scene_shop_lists(entries, 2), scene_item_records(1), prices.bytes()});
        FieldActorRecord &r = scene_record(3, kOwner);
        r.script.frames[0].pc = g_field_event_scripts + 2;
        field_script_run(&r.script);
        const ShopSeen seen = shop_seen();
        // This must be an assertion that ends the test: after a refusal the entry list is empty
        // and the loop below would index past it.
        ASSERT_EQ(2, seen.count) << c.name;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(c.shown[i].first, seen.entries[i].id) << c.name << " " << i;
            EXPECT_EQ(c.shown[i].second, seen.entries[i].price) << c.name << " " << i;
            EXPECT_EQ(0, seen.entries[i].count) << c.name;
        }
    }
}

TEST_F(OpcodeCases, ShopListsAreCheckedAgainstTheirResources) {
    struct Case {
        const char *name;
        std::vector<uint32_t> entries;
        uint32_t count;
        int items;
        int64_t shown;  // -1: refused
    };
    // A list longer than the shop is cut to 32 entries without a refusal. In the last case there
    // is one item record, so index 0 is the only valid one and 1 is already too high.
    const Case cases[] = {
        {"40 entries show 32", std::vector<uint32_t>(40, 1u << 9), 40, 1, 32},
        {"a count past the resource", {1u << 9}, 9000, 1, -1},
        {"an item record past resource 5", {0x100 | 1}, 1, 1, -1},
    };
    for (const Case &c : cases) {
        SetUp();
        install({Script().op(0x37, {script_u8(0), script_u8(16)}).ret()});
        place_scene_resources({scene_shop_lists(c.entries, c.count), scene_item_records(c.items)});
        FieldActorRecord &r = scene_record(3, kOwner);
        r.script.frames[0].pc = g_field_event_scripts + 2;
        field_script_run(&r.script);
        EXPECT_EQ(c.shown, shop_seen().count) << c.name;
        if (c.shown < 0) {
            EXPECT_EQ(refused(kOwner, 0x37), diagnostic()) << c.name;
        }
    }
}

}  // namespace
}  // namespace kesh::test
