// Loading overlays from a synthetic disc, their id-word checks, and entering the screens through their
// native entries, over recording fakes of the screens and the other neighbours.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/shop/shop.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/overlay.h"
#include "src/core/unit.h"
#include "tests/overlays/fake_neighbours.h"
#include "tests/overlays/stops.h"
#include "tests/support/compressed_data.h"
#include "tests/support/overlay_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "generated/units/carda_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/shop_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wmap_globals.h"
#include "generated/units/wsel_globals.h"

// Tests the overlay layer end to end: a test compresses unit images into files on a temporary
// disc, loads them into the emulated game memory, then calls the check or run function under test.
// Fake screen entries and neighbours append each call they get to g_neighbours.calls and return
// results scripted there, so a test sees both whether a screen was entered and with which
// arguments. Code that would end the game or the field is run through stop_of, which hands the
// ending back as a Stop value to compare. The fakes, the entry pointers, the game memory and the
// saved game are shared globals, so they are reset around each fixture test and the fakes again
// inside the loops over cases.
extern uint32_t g_previous_game_state;

namespace overlay_test {
// How failures print.
std::ostream &operator<<(std::ostream &out, const Stop &s) {
    // gtest finds these operators by argument-dependent lookup, so they have to stay in the
    // namespace of Stop and Call.
    return out << "{kind " << s.kind << ", status " << s.status << ", reason \"" << s.reason << "\"}";
}
std::ostream &operator<<(std::ostream &out, const Call &c) {
    out << c.name << "(";
    for (intptr_t a : c.args) out << a << " ";
    return out << ")";
}
}  // namespace overlay_test

namespace {

using kesh::test::overlay_image;
using kesh::test::UnitImage;
using overlay_test::Call;
using overlay_test::g_neighbours;
using overlay_test::Stop;
using overlay_test::stop_of;

// These are the words an overlay carries, not disc resource numbers, and the two overlap: 4 is the
// field's id word but the title's resource number, whose id word is 16.
constexpr uint32_t kFieldId = 4, kWmapId = 15, kTitleId = 16, kGnameId = 5, kShopId = 7, kGoverId = 10, kWselId = 13,
                   kNikiId = 19, kAddheroId = 20;
// The native address that stands for console address 0x80140000. The tests write id words straight
// to it when no file needs to be streamed.
uint8_t *const kSubScreen = kesh_native_arena_place(0x80140000);

// The fakes record their arguments as intptr_t, so pointers are turned into the same type before
// they are compared.
intptr_t address(const void *p) { return reinterpret_cast<intptr_t>(p); }

// A game stop carries its meaning in the status and leaves the reason empty, since its message
// goes to the error stream. A field stop is the reverse: status 0 and the text in the reason.
Stop game_stop(int status) { return {Stop::kGame, status, ""}; }
Stop field_stop(const std::string &reason) { return {Stop::kField, 0, reason}; }
// The default Stop is what stop_of gives for code that ran through to its end.
const Stop kNoStop;


// What a piece of code said on the error stream and how it ended.
struct Outcome {
    std::string err;
    Stop stop;
};

// The code runs inside stop_of, so control comes back here even when it stops the game, and the
// capture is ended in both cases. gtest allows one stderr capture at a time, so calls must not be
// nested.
template <typename Code>
Outcome outcome_of(Code &&code) {
    testing::internal::CaptureStderr();
    const Stop stop = stop_of(code);
    return {testing::internal::GetCapturedStderr(), stop};
}

// The tests compare the whole captured text with this, so a second message or a missing newline
// fails them as well as wrong wording.
std::string line(const std::string &text) { return "[kesh-native] " + text + "\n"; }

// The three fake entries note what they were given and return the scripted screen_result, which
// lets a test follow a result from the screen back to the caller.
int32_t fake_title_entry(intptr_t context) {
    g_neighbours.calls.push_back({"title_entry", {context}});
    return g_neighbours.screen_result;
}
int32_t fake_wsel_entry(intptr_t context) {
    g_neighbours.calls.push_back({"wsel_entry", {context}});
    return g_neighbours.screen_result;
}
// All seven arguments are recorded in order, so swapping two of them on the way to the screen
// shows up in the comparison.
int32_t fake_gname_entry(intptr_t render, intptr_t initial, intptr_t active, int32_t source, int32_t history,
                         intptr_t custom, int32_t allow_empty_cancel) {
    g_neighbours.calls.push_back({"gname_entry", {render, initial, active, source, history, custom, allow_empty_cancel}});
    return g_neighbours.screen_result;
}

// Handed over as the enter callback of the field and the world map; the tests compare its address.
int fake_enter() { return 0; }

class OverlayDispatch : public ::testing::Test {
protected:
    // Puts every shared global into a known state. The disc root is set before cdrom_init, and a
    // failure there ends the setup, because the overlay tests read from that disc.
    void SetUp() override {
        overlay_test::reset_neighbours();
        kesh::test::empty_unit_slots();
        kesh_native_overlay_reset_for_test();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
        cdrom_init();
        // The fill makes unwritten memory read as the word 0xEEEEEEEE, which equals none of the id
        // words, so a check can't pass on memory that was left at zero or kept from an earlier
        // test.
        std::memset(kesh_native_ram, 0xEE, KESH_NATIVE_RAM_BYTES);
        std::memset(g_saved_game, 0, sizeof g_saved_game);
        g_saved_game_ctx = &kesh_saved_game_record();
        g_previous_game_state = 0;
        kesh_native_overlay_set_title_entry(fake_title_entry);
        kesh_native_overlay_set_wsel_entry(fake_wsel_entry);
        kesh_native_overlay_set_gname_entry(fake_gname_entry);
    }
    // The entry pointers outlive the fixture. They go back to null because
    // OutsideCallersIdentifyAndRunTheThreeScreens, which doesn't use this fixture, expects to find
    // no title entry at first.
    void TearDown() override {
        cdrom_stop();
        kesh::test::empty_unit_slots();
        kesh_native_overlay_set_title_entry(nullptr);
        kesh_native_overlay_set_wsel_entry(nullptr);
        kesh_native_overlay_set_gname_entry(nullptr);
        g_saved_game_ctx = nullptr;
    }

    // The overlay file of a disc resource, as the disc holds it (compressed).
    void put(const char *file, const UnitImage &image) {
        // A second put of the same name gives the disc a new version of the file, which is how the
        // loops switch between right and wrong id words.
        kesh::test::write_file(disc_ / "BIN" / file, kesh::test::compress_resource(image.image()));
    }
    // Builds a whole image of the unit with the given id word, which may on purpose belong to
    // another screen.
    void put(const char *file, const KeshUnit &unit, uint32_t id) { put(file, overlay_image(unit, id)); }

    // Streams a sub-screen to console 0x80140000, as the field does before it enters one.
    void stream_sub_screen(int resource) { ASSERT_GT(kesh_native_cd_stream(resource, kSubScreen), 0); }

    kesh::test::TempDir disc_;
};

TEST_F(OverlayDispatch, MainScreensAreCheckedAndEnteredByTheirIdWords) {
    struct Case {
        const char *file;
        int resource;
        const KeshUnit &unit;
        // expected_id is what the check asks for and id is what the file really carries; a case is
        // good when they agree.
        uint32_t expected_id, id;
        const char *name;
        int (*run)(void *, void *);
        const char *entry;  // null: the dispatch stops instead
    };
    // The third title case has the id 16 + 0x100 = 272, whose low byte is still 16. It must be
    // refused, so the comparison has to cover more than the low byte.
    const Case cases[] = {
        {"TITLE.BIN", 4, kesh_unit_title, kTitleId, kTitleId, "TITLE", kesh_overlay_run_title, "title_entry"},
        {"TITLE.BIN", 4, kesh_unit_title, kTitleId, kWselId, "TITLE", kesh_overlay_run_title, nullptr},
        {"TITLE.BIN", 4, kesh_unit_title, kTitleId, kTitleId + 0x100, "TITLE", kesh_overlay_run_title, nullptr},
        {"WSEL.BIN", 14, kesh_unit_wsel, kWselId, kWselId, "WSEL", kesh_overlay_run_wsel, "wsel_entry"},
        {"WSEL.BIN", 14, kesh_unit_wsel, kWselId, kTitleId, "WSEL", kesh_overlay_run_wsel, nullptr},
    };
    int menu = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with id " + std::to_string(c.id));
        overlay_test::reset_neighbours();
        g_neighbours.screen_result = 9;
        put(c.file, c.unit, c.id);
        // Loading succeeds for the wrong ids too: it returns the image size and marks the unit
        // loaded, and only the check and the dispatch below look at the id word.
        EXPECT_EQ(static_cast<int>(c.unit.image_size), kesh_overlay_load(c.resource, g_overlay_load_address));
        EXPECT_TRUE(kesh_unit_is_loaded(c.unit.name));

        const bool right = c.entry != nullptr;
        // The check alone names the overlay in its message, while the dispatch below names the
        // resource number, so both paths are tried on the same loaded image.
        const Outcome check = outcome_of([&] { kesh_overlay_check(g_overlay_load_address, c.expected_id, c.name); });
        EXPECT_EQ(right ? "" : line(std::string(c.name) + " overlay unavailable or invalid."), check.err);
        EXPECT_EQ(right ? kNoStop : game_stop(-1), check.stop);

        // Neither the fake's result of 9 nor a usual status is -100, so an untouched result can't
        // pass for a returned one.
        int result = -100;
        const Outcome dispatch = outcome_of([&] { result = c.run(g_overlay_load_address, &menu); });
        if (right) {
            EXPECT_EQ(Outcome({"", kNoStop}).err, dispatch.err);
            EXPECT_EQ(kNoStop, dispatch.stop);
            EXPECT_EQ(9, result);
            // One call with the address of menu shows that the context reaches the screen
            // unchanged and that the earlier check entered nothing.
            EXPECT_EQ((std::vector<Call>{{c.entry, {address(&menu)}}}), g_neighbours.calls);
        } else {
            EXPECT_EQ(line("Overlay resource " + std::to_string(c.resource) + " isn't the overlay the game expected."),
                      dispatch.err);
            EXPECT_EQ(game_stop(-1), dispatch.stop);
            EXPECT_TRUE(g_neighbours.calls.empty());
        }
    }
}

// The files carry the right id words, so the missing entry is the only cause left for each stop.
// Main screens get a message naming the file, name entry one naming the screen.
TEST_F(OverlayDispatch, AScreenWithoutItsEntryStopsTheGame) {
    put("TITLE.BIN", kesh_unit_title, kTitleId);
    put("WSEL.BIN", kesh_unit_wsel, kWselId);
    put("GNAME.BIN", kesh_unit_gname, kGnameId);
    kesh_native_overlay_set_title_entry(nullptr);
    kesh_native_overlay_set_wsel_entry(nullptr);
    kesh_native_overlay_set_gname_entry(nullptr);

    kesh_overlay_load(4, g_overlay_load_address);
    Outcome o = outcome_of([] { kesh_overlay_run_title(g_overlay_load_address, nullptr); });
    EXPECT_EQ(line("TITLE.BIN native dispatch failed."), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);

    kesh_overlay_load(14, g_overlay_load_address);
    o = outcome_of([] { kesh_overlay_run_wsel(g_overlay_load_address, nullptr); });
    EXPECT_EQ(line("WSEL.BIN native dispatch failed."), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);

    // Name entry is loaded at the sub-screen address, unlike the two main screens above, and its
    // run function takes no load address.
    kesh_overlay_load(5, kSubScreen);
    o = outcome_of([] { kesh_overlay_run_gname(nullptr, nullptr, nullptr, 0, 0, nullptr, 0); });
    EXPECT_EQ(line("GNAME native dispatch failed."), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);
}

TEST_F(OverlayDispatch, NameEntryAsAGameStateChecksItsIdWord) {
    uint8_t initial[4] = {}, active[24] = {}, custom[4] = {};
    // The second pass stores the shop's id 7 in GNAME.BIN. It gives the same message as a missing
    // entry does, so the text alone doesn't tell the two causes apart.
    for (uint32_t id : {kGnameId, kShopId}) {
        SCOPED_TRACE("id " + std::to_string(id));
        overlay_test::reset_neighbours();
        g_neighbours.screen_result = 3;
        put("GNAME.BIN", kesh_unit_gname, id);
        kesh_overlay_load(5, kSubScreen);
        int result = -100;
        // The address of result serves as the render argument just to have a distinct value to
        // recognise in the recorded call.
        const Outcome o = outcome_of([&] { result = kesh_overlay_run_gname(&result, initial, active, 2, 7, custom, 1); });
        if (id == kGnameId) {
            EXPECT_EQ("", o.err);
            EXPECT_EQ(3, result);
            EXPECT_EQ((std::vector<Call>{{"gname_entry", {address(&result), address(initial), address(active), 2, 7,
                                                          address(custom), 1}}}),
                      g_neighbours.calls);
        } else {
            EXPECT_EQ(line("GNAME native dispatch failed."), o.err);
            EXPECT_EQ(game_stop(-1), o.stop);
        }
    }
}

TEST_F(OverlayDispatch, AStreamThatFailsOrFallsShortStopsTheGame) {
    // Nothing has been put on the disc yet, so the stream itself fails.
    Outcome o = outcome_of([] { kesh_overlay_load(4, g_overlay_load_address); });
    EXPECT_EQ(line("Failed to stream resource 4 (CD error 2)."), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);

    // A title file shorter than the title's image: what lies beyond it in game memory is not decoded.
    UnitImage title = overlay_image(kesh_unit_title, kTitleId, 5);
    // Keeps the first 0x1000 = 4096 bytes, the count the message below must report. The file
    // decompresses properly and is just too small, so this is not a disc error.
    kesh::test::Bytes short_image(title.image().begin(), title.image().begin() + 0x1000);
    kesh::test::write_file(disc_ / "BIN" / "TITLE.BIN", kesh::test::compress_resource(short_image));
    o = outcome_of([] { kesh_overlay_load(4, g_overlay_load_address); });
    EXPECT_EQ(line("Overlay resource 4 holds 4096 bytes, fewer than the 731572 bytes of its unit title."), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);
    // The refused image must not leave the unit marked as loaded, or later calls would go to it.
    EXPECT_FALSE(kesh_unit_is_loaded("title"));

    // The short file was read without a disc error, so the CD error 2 of the first load no longer
    // counts. Only the failed stream that follows makes this check stop the game.
    o = outcome_of([] { kesh_overlay_check_reads(); });
    EXPECT_EQ(kNoStop, o.stop);
    kesh_native_cd_stream(17, kSubScreen);  // NIKI.BIN is not on this disc
    o = outcome_of([] { kesh_overlay_check_reads(); });
    EXPECT_EQ(line("A disc read failed (CD error 2), so the game stops."), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);
}

TEST_F(OverlayDispatch, MainOverlaysReplaceEachOtherAndTheSubScreens) {
    put("FIELD.BIN", kesh_unit_field, kFieldId);
    put("WMAP.BIN", kesh_unit_wmap, kWmapId);
    put("TITLE.BIN", kesh_unit_title, kTitleId);
    put("SHOP.BIN", kesh_unit_shop, kShopId);
    // Lists names in the order of the array, not of loading, with one space between them, so a
    // single string comparison also shows which units are absent.
    auto loaded = [] {
        std::string names;
        for (const char *name : {"field", "wmap", "title", "shop"}) {
            if (kesh_unit_is_loaded(name)) names += std::string(names.empty() ? "" : " ") + name;
        }
        return names;
    };
    // Resource 2 at the main address and resource 7 at the sub-screen address stay loaded
    // together, giving "field shop". Each later main load must drop the previous main overlay, and
    // the first of them the shop as well, though nothing new is written to the shop's slot by
    // name.
    kesh_overlay_load(2, g_overlay_load_address);
    kesh_overlay_load(7, kSubScreen);
    EXPECT_EQ("field shop", loaded());
    kesh_overlay_load(3, g_overlay_load_address);
    EXPECT_EQ("wmap", loaded());
    kesh_overlay_load(4, g_overlay_load_address);
    EXPECT_EQ("title", loaded());
}

TEST_F(OverlayDispatch, NameEntryFromTheFieldStreamsAndRunsTheScreen) {
    uint8_t initial[4] = {}, active[24] = {};
    put("GNAME.BIN", kesh_unit_gname, kGnameId);
    g_neighbours.screen_result = 1;
    EXPECT_EQ(kNoStop, stop_of([&] { kesh_overlay_run_name_entry(initial, active, 1, 4, nullptr); }));
    EXPECT_TRUE(kesh_unit_is_loaded("gname"));
    EXPECT_STREQ("GNAME", kesh_native_overlay_last_name());
    // The size is asserted, not just expected, since the lines below index the calls. The begin
    // and end calls have to enclose the screen's run.
    ASSERT_EQ(3u, g_neighbours.calls.size());
    EXPECT_EQ("remaster_gname_begin", g_neighbours.calls[0].name);
    const std::vector<intptr_t> &args = g_neighbours.calls[1].args;
    EXPECT_EQ("gname_run", g_neighbours.calls[1].name);
    // The caller passes no work memory, so the screen must get the area at console address
    // 0x80160000.
    EXPECT_EQ(address(kesh_native_arena_place(0x80160000)), args[0]);
    // The range ends before args[5], so it covers the four values at 1 to 4: both name buffers,
    // then 1 and 4 as passed in.
    EXPECT_EQ((std::vector<intptr_t>{address(initial), address(active), 1, 4}), std::vector<intptr_t>(&args[1], &args[5]));
    EXPECT_NE(0, args[5]);  // a missing custom name is an empty one
    EXPECT_EQ(0, *reinterpret_cast<const uint8_t *>(args[5]));
    EXPECT_EQ(0, args[6]);
    EXPECT_EQ("remaster_gname_end", g_neighbours.calls[2].name);

    // A wrong id word and a missing file end in the same field stop. No call may be recorded, not
    // even remaster_gname_begin, because a begin without its end would be left open.
    for (bool missing : {false, true}) {
        overlay_test::reset_neighbours();
        if (missing) {
            std::filesystem::remove(disc_ / "BIN" / "GNAME.BIN");
        } else {
            put("GNAME.BIN", kesh_unit_gname, kShopId);
        }
        EXPECT_EQ(field_stop("GNAME overlay unavailable or invalid"),
                  stop_of([&] { kesh_overlay_run_name_entry(initial, active, 1, 4, nullptr); }))
            << (missing ? "missing" : "wrong id");
        EXPECT_TRUE(g_neighbours.calls.empty());
    }
}

TEST_F(OverlayDispatch, SubScreensAreRequiredByIdWord) {
    // CARDA is resource 12 but carries the id word 14, and require compares with the id word.
    put("CARDA.BIN", overlay_image(kesh_unit_carda, 14));
    stream_sub_screen(12);
    EXPECT_EQ(kNoStop, stop_of([] { kesh_overlay_require(14, "CARDA"); }));
    EXPECT_STREQ("CARDA", kesh_native_overlay_last_name());
    EXPECT_EQ(field_stop("CLOAD overlay unavailable or invalid"), stop_of([] { kesh_overlay_require(15, "CLOAD"); }));
    // The name is updated even though the check failed, so after a stop it tells which overlay was
    // asked for last.
    EXPECT_STREQ("CLOAD", kesh_native_overlay_last_name());
    kesh_native_cd_stream(17, kSubScreen);  // not on this disc: the disc layer keeps its error
    // The same call passed earlier in this test. Only a failed stream came in between, which shows
    // that require looks at the disc error and not just at the word in memory.
    EXPECT_EQ(field_stop("CARDA overlay unavailable or invalid"), stop_of([] { kesh_overlay_require(14, "CARDA"); }));
}

TEST_F(OverlayDispatch, SecondaryEntryPicksTheSubScreenByItsIdWord) {
    uint8_t work[16] = {}, initial[4] = {}, active[24] = {}, custom[4] = {};
    ShopEntry entries[2] = {};
    FieldItemRecord records[2] = {};
    SavedGameLayout &saved = kesh_saved_game_record();
    struct Case {
        const char *name;
        uint32_t id;
        void *work;
        // The six arguments that follow work, kept as plain words because their meaning depends on
        // the screen: for the shop, a first value of 1 buys and 0 sells.
        std::vector<intptr_t> args;
        Stop stop;
        std::vector<Call> calls;
    };
    // For a sale the count, entries and records must be zero, and the saved game's items are
    // passed as the records instead. The check looks at the low 32 bits: 1 << 32 and 1 << 40 are
    // both 0 there, so that case sells normally and shop_init gets zeros. The sixth argument isn't
    // passed on to the shop.
    const Case cases[] = {
        {"name entry", kGnameId, work, {address(initial), address(active), 3, 0, address(custom), 1}, kNoStop,
         {{"remaster_gname_begin", {}},
          {"gname_run", {address(work), address(initial), address(active), 3, 0, address(custom), 1}},
          {"remaster_gname_end", {}}}},
        {"buying", kShopId, work, {1, 2, address(entries), address(records), 40, 0}, kNoStop,
         {{"shop_init", {address(work), 1, 2, address(entries), address(records), 40}}}},
        // Selling builds its list from the saved game's inventory, whose records its equipment rows index.
        {"selling", kShopId, work, {0, 0, 0, 0, 41, 0}, kNoStop,
         {{"shop_init", {address(work), 0, 0, 0, address(saved.items), 41}}}},
        {"selling, high bits only", kShopId, work, {0, intptr_t{1} << 32, intptr_t{1} << 40, 0, 41, 0}, kNoStop,
         {{"shop_init", {address(work), 0, 0, 0, address(saved.items), 41}}}},
        {"selling with a count", kShopId, work, {0, 3, 0, 0, 41, 0}, field_stop("invalid original SHOP sell entry"), {}},
        {"selling with entries", kShopId, work, {0, 0, address(entries), 0, 41, 0},
         field_stop("invalid original SHOP sell entry"), {}},
        {"selling with records", kShopId, work, {0, 0, 0, address(records), 41, 0},
         field_stop("invalid original SHOP sell entry"), {}},
        {"shop without work", kShopId, nullptr, {1, 2, address(entries), address(records), 40, 0},
         field_stop("SHOP work missing"), {}},
        {"other screen", kGoverId, work, {0, 0, 0, 0, 0, 0}, field_stop("secondary overlay entry unavailable"), {}},
    };
    for (const Case &c : cases) {
        overlay_test::reset_neighbours();
        std::memset(kSubScreen, 0, 4);
        // The id word is written straight to the start of the sub-screen memory, so no file is
        // needed to choose the screen.
        std::memcpy(kSubScreen, &c.id, 4);
        // Starts at -1, so the 0 expected after a normal run must have come from the entry.
        int32_t result = -1;
        const Stop stop = stop_of([&] {
            result = secondary_overlay_entry(c.work, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]);
        });
        EXPECT_EQ(c.stop, stop) << c.name;
        EXPECT_EQ(c.calls, g_neighbours.calls) << c.name;
        if (c.stop == kNoStop) {
            EXPECT_EQ(0, result) << c.name;
        }
    }
    // The last case left the id word 10 in place, which alone gives "secondary overlay entry
    // unavailable". Getting the read failure instead shows that the disc error is tested before
    // the id word.
    kesh_native_cd_stream(17, kSubScreen);
    EXPECT_EQ(field_stop("secondary overlay read failed"), stop_of([&] { secondary_overlay_entry(work, 1, 0, 0, 0, 0, 0); }));
}

TEST_F(OverlayDispatch, CardAndGameOverScreensAreCheckedBeforeTheyRun) {
    int work = 0;
    struct Case {
        uint32_t id;
        void (*enter)(void *);
        Stop stop;
        std::vector<Call> calls;
    };
    const Stop niki_bad = field_stop("NIKI/ADDHERO overlay unavailable or invalid");
    const Stop gover_bad = field_stop("GOVER overlay unavailable or invalid");
    // These lambdas capture nothing, so they convert to the plain function pointer in Case. The
    // numbers 2 and 5, 6, 7 are only there to be found again in the recorded calls.
    auto niki = [](void *w) { niki_addhero_init(w, 2); };
    auto gover = [](void *w) { kesh_native_gover_entry(w, 5, 6, 7); };
    // One entry serves two screens: id 19 goes to niki_init, while id 20 first calls
    // draw_cards_end and then starts the other. Each entry also gets an id word that is valid for
    // the other entry, which it must refuse without any call.
    const Case cases[] = {
        {kNikiId, niki, kNoStop, {{"niki_init", {address(&work), 2}}}},
        {kAddheroId, niki, kNoStop, {{"draw_cards_end", {}}, {"kesh_native_addhero_init", {address(&work), 2}}}},
        {kGoverId, niki, niki_bad, {}},
        {kGoverId, gover, kNoStop, {{"gover_show_screen", {address(&work), 5, 6, 7}}}},
        {kNikiId, gover, gover_bad, {}},
    };
    for (const Case &c : cases) {
        overlay_test::reset_neighbours();
        std::memcpy(kSubScreen, &c.id, 4);
        EXPECT_EQ(c.stop, stop_of([&] { c.enter(&work); })) << c.id;
        EXPECT_EQ(c.calls, g_neighbours.calls) << c.id;
    }
    std::memcpy(kSubScreen, &kNikiId, 4);
    kesh_native_cd_stream(17, kSubScreen);  // the disc layer's error wins over a right id word
    // The word is written again after the stream, so whatever the failed stream did to this
    // memory, only the disc error can cause the stops below.
    std::memcpy(kSubScreen, &kNikiId, 4);
    EXPECT_EQ(niki_bad, stop_of([&] { niki(&work); }));
    std::memcpy(kSubScreen, &kGoverId, 4);
    EXPECT_EQ(gover_bad, stop_of([&] { gover(&work); }));
}

TEST_F(OverlayDispatch, NamingTheCompanionNeedsACompanionRecord) {
    SavedGameLayout &saved = kesh_saved_game_record();
    const intptr_t companion = address(&saved.characters[2]);
    const intptr_t hero = address(&saved.characters[0]);
    struct Case {
        const char *name;
        intptr_t active;
        int32_t source, history;
        // Type 3 makes the pet number count and type 4 the golem number. The cases give the field
        // that isn't used a value that would be refused, such as pet 9 beside golem 2, to show
        // that it is ignored.
        uint8_t type;
        int8_t golem;
        int32_t pet;
        bool shown;
    };
    // With source 3 a negative history is refused even for the hero, and the companion's record
    // also needs a pet or golem number in range: pet 4 and golem 2 pass, while 5, 3 and -1 don't.
    // For 0x84 the low 7 bits are 4, so golem -1 is what refuses it. With source 2 none of this
    // applies, so history -1 and pet 9 still run.
    const Case cases[] = {
        {"pet 4", companion, 3, 0, 3, 3, 4, true},
        {"pet 5", companion, 3, 0, 3, 0, 5, false},
        {"pet -1", companion, 3, 0, 3, 0, -1, false},
        {"golem 2", companion, 3, 0, 4, 2, 9, true},
        {"golem 3", companion, 3, 0, 4, 3, 0, false},
        {"golem -1", companion, 3, 0, 0x84, -1, 0, false},  // the type is the low 7 bits
        {"negative history", hero, 3, -1, 0, 0, 0, false},
        {"another record", hero, 3, 0, 3, 3, 9, true},
        {"another mode", companion, 2, -1, 3, 3, 9, true},
    };
    for (const Case &c : cases) {
        overlay_test::reset_neighbours();
        saved.characters[2].info.word = c.type;
        saved.joined_golem = c.golem;
        saved.joined_pet = c.pet;
        g_neighbours.screen_result = 6;
        const int32_t result = kesh_native_run_gname(0, 0, c.active, c.source, c.history, 0, 0);
        // A refused naming returns 2 without entering the screen. Otherwise the screen's own 6
        // comes back, with three calls recorded: begin, run and end.
        EXPECT_EQ(c.shown ? 6 : 2, result) << c.name;
        EXPECT_EQ(c.shown ? 3u : 0u, g_neighbours.calls.size()) << c.name;
    }
}

TEST_F(OverlayDispatch, TheModsSeedIsFnv1aOfTheGameIdAndTheHerosName) {
    SavedGameLayout &saved = kesh_saved_game_record();
    saved.identity.ids.game_id = 0xBEEF;
    // Three escaped bytes and 21 characters fill all 24 bytes, so the copied name has no
    // terminator and the hash must go by length. The first two bytes are above 0x7F, so hashing
    // them sign-extended would give another seed.
    const char hero[] = "\x8a\x9e\x21Selvane hero name 24!";
    std::memcpy(saved.characters[0].name, hero, 24);
    ASSERT_EQ(kNoStop, stop_of([] { kesh_overlay_run_field(fake_enter); }));
    // The mods must be told before anything else is recorded, which is why the test takes the
    // first call.
    ASSERT_FALSE(g_neighbours.calls.empty());
    const Call start = g_neighbours.calls[0];
    ASSERT_EQ("mods_game_start", start.name);
    EXPECT_EQ(0xBEEF, start.args[0]);

    // The bytes hashed: the game id's low and high byte, then the hero's 24 name bytes.
    std::string hex;
    char byte[3];
    for (size_t i = 0; i < 2 + 24; ++i) {
        // The id goes in low byte first: 0xBEEF >> 0 gives ef and 0xBEEF >> 8 gives be, so the hex
        // text starts with "efbe" on a host of either byte order.
        const uint8_t b = i < 2 ? static_cast<uint8_t>(0xBEEF >> (8 * i)) : saved.characters[0].name[i - 2];
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    // A separate model of 32-bit FNV-1a, so the expected value doesn't come from the code under
    // test. Each byte is XORed in before the multiplication, and the mask cuts Python's unbounded
    // integers to 32 bits.
    const char *model =
        "import sys\n"
        "h = 0x811C9DC5\n"
        "for b in bytes.fromhex(sys.argv[1]):\n"
        "    h = ((h ^ b) * 16777619) & 0xFFFFFFFF\n"
        "print(h)\n";
    const kesh::test::ProgramResult python = kesh::test::run_program("/usr/bin/python3", {"-c", model, hex});
    ASSERT_TRUE(python.exited && python.exit_status == 0) << python.err;
    // The model prints an unsigned number of up to 4294967295, too big for a 32-bit int, so it is
    // parsed as long long. The seed must therefore arrive without a sign extension.
    EXPECT_EQ(std::stoll(python.out), start.args[1]);
}

TEST_F(OverlayDispatch, TheModsHearOfAGameWhenItStarts) {
    SavedGameLayout &saved = kesh_saved_game_record();
    struct Step {
        uint16_t game_id;
        uint32_t previous_state;
        bool told;
    };
    // The steps run in this order with no overlay reset between them, so each depends on the game
    // told before it. That is why game 7 from state 0 is told the first time but not in the third
    // step, and why game 8 is told from state 1 although game 7 wasn't.
    const Step steps[] = {
        {7, 0, true},    // the first field entry
        {7, 1, false},   // back from the world map
        {7, 0, false},   // from the field again
        {7, 2, true},    // after the title, the same game starts again
        {7, 7, true},    // after a continue
        {7, 1, false},
        {8, 1, true},    // a different game
    };
    for (const Step &s : steps) {
        overlay_test::reset_neighbours();
        saved.identity.ids.game_id = s.game_id;
        g_previous_game_state = s.previous_state;
        // How the run ends doesn't matter here, so the returned Stop is dropped; only the recorded
        // calls are looked at.
        stop_of([] { kesh_overlay_run_field(fake_enter); });
        // An empty list is tested first because a run that doesn't tell the mods need not have a
        // call at the front.
        const bool told = !g_neighbours.calls.empty() && g_neighbours.calls[0].name == "mods_game_start";
        EXPECT_EQ(s.told, told) << "game " << s.game_id << " from state " << s.previous_state;
    }
}

TEST_F(OverlayDispatch, FieldAndWorldMapRunsGiveTheNextStateOrStop) {
    struct Case {
        int status;
        Stop stop;
    };
    // Both run functions have the same signature and follow the same rule: status 0 returns the
    // next state, and any other status tried here becomes the status of a game stop.
    for (int (*run)(int (*)()) : {kesh_overlay_run_field, kesh_overlay_run_world_map}) {
        for (const Case &c : {Case{0, kNoStop}, Case{1, game_stop(1)}, Case{-1, game_stop(-1)}, Case{-2, game_stop(-2)}}) {
            overlay_test::reset_neighbours();
            g_neighbours.run_status = c.status;
            g_neighbours.run_next_state = 5;
            int next = -100;
            EXPECT_EQ(c.stop, stop_of([&] { next = run(fake_enter); })) << c.status;
            if (c.status == 0) {
                EXPECT_EQ(5, next);
            }
            // The run is the last call and not always the first, since a field entry can record
            // mods_game_start ahead of it.
            const Call &entered = g_neighbours.calls.back();
            EXPECT_EQ(address(reinterpret_cast<void *>(fake_enter)), entered.args[0]) << entered.name;
        }
    }
}

TEST_F(OverlayDispatch, MoviesAndQuitRequests) {
    struct Case {
        int movie_result, quit;
        std::string err;
        Stop stop;
    };
    // Only the negative movie result is a failure; 1 goes on like 0. A quit request gives status 1
    // and prints nothing, which sets it apart from an error's -1.
    const Case cases[] = {
        {0, 0, "", kNoStop},
        {1, 0, "", kNoStop},
        {-1, 0, line("Movie 3 playback failed."), game_stop(-1)},
        {0, 1, "", game_stop(1)},
    };
    for (const Case &c : cases) {
        overlay_test::reset_neighbours();
        g_neighbours.movie_result = c.movie_result;
        g_neighbours.quit_requested = c.quit;
        const Outcome o = outcome_of([] { kesh_overlay_play_movie(3); });
        EXPECT_EQ(c.err, o.err) << c.movie_result << " " << c.quit;
        EXPECT_EQ(c.stop, o.stop) << c.movie_result << " " << c.quit;
        // The movie is started in each case, even with a quit already requested, so the request is
        // acted on after the play call.
        EXPECT_EQ((std::vector<Call>{{"movie_play", {3}}}), g_neighbours.calls);
    }
    // The last case left a quit request behind, so it is cleared before the standalone check.
    g_neighbours.quit_requested = 0;
    EXPECT_EQ(kNoStop, stop_of([] { kesh_overlay_stop_if_quitting(); }));
    g_neighbours.quit_requested = 1;
    EXPECT_EQ(game_stop(1), stop_of([] { kesh_overlay_stop_if_quitting(); }));
}

TEST_F(OverlayDispatch, GameCodeStopsWithItsOwnStatuses) {
    Outcome o = outcome_of([] { kesh_overlay_fail("the disc data makes no sense"); });
    EXPECT_EQ(line("the disc data makes no sense"), o.err);
    EXPECT_EQ(game_stop(-1), o.stop);
    // An unsupported state stops with -2, so whoever reads the status can tell it from the -1 of a
    // failure.
    o = outcome_of([] { kesh_overlay_unsupported_state(11); });
    EXPECT_EQ(line("Game state 11 isn't supported yet, so the game stops here."), o.err);
    EXPECT_EQ(game_stop(-2), o.stop);
}

TEST(OverlayIdentify, OutsideCallersIdentifyAndRunTheThreeScreens) {
    struct Case {
        int32_t resource;
        uint32_t id;
        size_t size;
        int result;
        KeshNativeOverlayKind kind;
        const char *name;
    };
    // Both numbers must fit one of the three screens: resource 4 with id 13 fails although each is
    // valid elsewhere. The pairs 2/4 and 7/7 are the right ones for the field and the shop, but
    // those aren't offered to outside callers. Three bytes are too few for an id word. The size of
    // 100 is more than the id variable holds, so only the leading word may be read.
    const Case cases[] = {
        {4, 16, 4, 0, KESH_NATIVE_OVERLAY_TITLE, "TITLE.BIN"}, {5, 5, 100, 0, KESH_NATIVE_OVERLAY_GNAME, "GNAME.BIN"},
        {14, 13, 4, 0, KESH_NATIVE_OVERLAY_WSEL, "WSEL.BIN"},  {4, 13, 4, -1, KESH_NATIVE_OVERLAY_UNKNOWN, ""},
        {14, 16, 4, -1, KESH_NATIVE_OVERLAY_UNKNOWN, ""},     {4, 16, 3, -1, KESH_NATIVE_OVERLAY_UNKNOWN, ""},
        {2, 4, 4, -1, KESH_NATIVE_OVERLAY_UNKNOWN, ""},       {7, 7, 4, -1, KESH_NATIVE_OVERLAY_UNKNOWN, ""},
    };
    for (const Case &c : cases) {
        KeshNativeOverlayInfo info{};
        EXPECT_EQ(c.result, kesh_native_overlay_identify(c.resource, &c.id, c.size, &info)) << c.resource << "/" << c.id;
        if (c.result == 0) {
            EXPECT_EQ(c.kind, info.kind);
            EXPECT_EQ(c.resource, info.resource_id);
            EXPECT_EQ(static_cast<int32_t>(c.id), info.overlay_id);
            EXPECT_STREQ(c.name, info.name);
        }
    }
    const uint32_t id = 16;
    KeshNativeOverlayInfo info{};
    EXPECT_EQ(-1, kesh_native_overlay_identify(4, nullptr, 4, &info));
    EXPECT_EQ(-1, kesh_native_overlay_identify(4, &id, 4, nullptr));

    overlay_test::reset_neighbours();
    g_neighbours.screen_result = 12;
    int32_t result = 0;
    const KeshNativeOverlayInfo title{KESH_NATIVE_OVERLAY_TITLE, 4, 16, "TITLE.BIN"};
    const KeshNativeOverlayInfo wsel{KESH_NATIVE_OVERLAY_WSEL, 14, 13, "WSEL.BIN"};
    const KeshNativeOverlayInfo gname{KESH_NATIVE_OVERLAY_GNAME, 5, 5, "GNAME.BIN"};
    // No entry is registered yet, so even a good title is unsupported; the same overlay runs once
    // the entries below are set.
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED, kesh_native_overlay_run(&title, 1, &result));
    kesh_native_overlay_set_title_entry(fake_title_entry);
    kesh_native_overlay_set_wsel_entry(fake_wsel_entry);
    kesh_native_overlay_set_gname_entry(fake_gname_entry);
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_OK, kesh_native_overlay_run(&title, 21, &result));
    EXPECT_EQ(12, result);
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_OK, kesh_native_overlay_run(&wsel, 22, &result));
    // Name entry needs seven arguments, so the call with a single context refuses it even though
    // its entry is set. The call made for it refuses the title in the same way.
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED, kesh_native_overlay_run(&gname, 23, &result));
    // A null overlay or a null result pointer is reported as an invalid image, a different answer
    // from a missing entry.
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_INVALID_IMAGE, kesh_native_overlay_run(nullptr, 0, &result));
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_INVALID_IMAGE, kesh_native_overlay_run(&title, 0, nullptr));
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_OK, kesh_native_overlay_run_gname(&gname, 1, 2, 3, 4, 5, 6, 7, &result));
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED, kesh_native_overlay_run_gname(&title, 1, 2, 3, 4, 5, 6, 7, &result));
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_INVALID_IMAGE, kesh_native_overlay_run_gname(&gname, 1, 2, 3, 4, 5, 6, 7, nullptr));
    // Exactly three calls for the three accepted runs show that none of the refused ones reached a
    // screen.
    EXPECT_EQ((std::vector<Call>{{"title_entry", {21}}, {"wsel_entry", {22}}, {"gname_entry", {1, 2, 3, 4, 5, 6, 7}}}),
              g_neighbours.calls);
    kesh_native_overlay_set_gname_entry(nullptr);
    // These arguments worked a few lines up, so the cleared entry alone makes the difference.
    EXPECT_EQ(KESH_NATIVE_OVERLAY_DISPATCH_UNSUPPORTED, kesh_native_overlay_run_gname(&gname, 1, 2, 3, 4, 5, 6, 7, &result));
    // This test has no fixture to clean up after it, so it clears the shared entries itself.
    kesh_native_overlay_set_title_entry(nullptr);
    kesh_native_overlay_set_wsel_entry(nullptr);
}

}  // namespace
