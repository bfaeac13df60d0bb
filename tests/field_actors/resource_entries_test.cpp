// Actor resource entries: packages unpacked into the buffer and video memory, loads from a synthetic disc,
// the choice of an entry, compaction, the common texture, and damaged packages that unpack nothing.
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "src/core/little_endian.h"
#include "tests/field_actors/resource_fixture.h"
#include "tests/support/actor_packages.h"
#include "tests/support/field_kit.h"
#include "tests/support/run_program.h"
#include "tests/support/tim.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using kesh::test::actor_package;
using kesh::test::Bytes;
using kesh::test::indexed_tim;
using kesh::test::tim_bytes;
using kesh::test::TimImage;

// A plain copy of an upload's rectangle with its own comparison, so a whole list of uploads can be
// checked with one EXPECT_EQ, order and count included.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &) const = default;
};

// GoogleTest finds this operator when a comparison fails, and prints coordinates instead of raw
// bytes.
std::ostream &operator<<(std::ostream &os, const Rect &r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

// Turns the global buffer pointers into byte offsets from the buffer's start, so the tests can
// state where data lies as plain numbers.
class ResourceEntries : public kesh::test::ActorResources {
protected:
    // Keeps the order in which the renderer received the loads, so a CLUT uploaded after its image
    // would fail the comparison.
    std::vector<Rect> upload_rects() const {
        std::vector<Rect> out;
        for (const auto &load : renderer_.loads()) {
            out.push_back({load.rect.x, load.rect.y, load.rect.w, load.rect.h});
        }
        return out;
    }
    // The difference is cast to unsigned, so a cursor before the buffer would show as a huge
    // number and not as a negative one.
    size_t cursor() const { return static_cast<size_t>(g_field_resource_cursor - g_field_resource_buffer); }
    size_t start_of(int entry) const { return static_cast<size_t>(g_field_resource_entries[entry].start - g_field_resource_buffer); }
    size_t end_of(int entry) const { return static_cast<size_t>(g_field_resource_entries[entry].end - g_field_resource_buffer); }
};

// The package's images: the first 8-bit with 256 colours (64 x 256 units), the second 48 x 400 without
// a palette, the third 4-bit with four palettes of 16 colours (64 x 256).
const TimImage kFirst = indexed_tim(8, 64, 256, 256, 100);
const TimImage kSecond = indexed_tim(8, 48, 400, 0, 200);
const TimImage kThird = indexed_tim(4, 64, 256, 64, 300);

// The section count includes the data, so 2 gives one image and 4 gives all three. Values from 1
// to 4 are valid; a larger one would step past the three images.
Bytes package_of(int sections, const Bytes &data) {
    const std::vector<Bytes> all = {tim_bytes(kFirst), tim_bytes(kSecond), tim_bytes(kThird)};
    return actor_package({all.begin(), all.begin() + (sections - 1)}, data);
}

TEST_F(ResourceEntries, APackageAppendsItsDataAndPlacesEachImage) {
    struct Case {
        int sections;
        int slot;
        std::vector<Rect> uploads;  // first CLUT, first image, second image, third CLUT, third image
    };
    // The package goes into entry 3, and its CLUTs go to row 500 + 3 = 503. The third CLUT covers
    // x 192 to 255, the tail of the first one's row, so it has to be uploaded later to survive. In
    // slots 0 and 1 the third image gives only 128 of its 256 rows, starting at row 128; in slot 5
    // all of its rows go up.
    const Case cases[] = {
        {2, 0, {{0, 503, 256, 1}, {896, 0, 64, 256}}},
        {3, 1, {{0, 503, 256, 1}, {768, 0, 64, 256}, {832, 0, 48, 400}}},
        {4, 0, {{0, 503, 256, 1}, {896, 0, 64, 256}, {960, 0, 48, 400}, {192, 503, 64, 1}, {960, 128, 64, 128}}},
        {4, 1, {{0, 503, 256, 1}, {768, 0, 64, 256}, {832, 0, 48, 400}, {192, 503, 64, 1}, {832, 128, 64, 128}}},
        {4, 5, {{0, 503, 256, 1}, {512, 0, 64, 256}, {512, 0, 64, 256}, {192, 503, 64, 1}, {512, 0, 64, 256}}},
    };
    const Bytes data = {1, 2, 3, 4, 5, 6, 7};
    for (const Case &c : cases) {
        // The loads are indexed from 0 below, so those of the previous case must be gone before
        // this one unpacks.
        kesh::test::reset_field();
        renderer_.clear();
        kesh::test::s_boundary_uploads.clear();
        // Starting at 40 shows that the data is appended at the cursor and not written at the
        // buffer's start.
        g_field_resource_cursor = g_field_resource_buffer + 40;
        // The seven data bytes are followed by one byte of padding. Filling the place first proves
        // that the padding is written as 0, since a zero left from before would pass unnoticed.
        std::memset(g_field_resource_buffer + 40, 0xEE, 8);
        const Bytes package = package_of(c.sections, data);
        field_unpack_resource_package(package.data(), static_cast<int32_t>(package.size()), c.slot, 3);
        const std::string name = std::to_string(c.sections) + " sections, slot " + std::to_string(c.slot);
        EXPECT_EQ(c.uploads, upload_rects()) << name;
        // Every upload goes through the graphics boundary, which reports it before the library loads it.
        std::vector<std::pair<uint32_t, uint32_t>> reported;
        // The boundary packs two 16-bit values into a word, the first in the low half. The
        // rectangle (0, 503, 256 x 1) becomes 0x01F70000 for the position and 0x00010100 for the
        // size.
        for (const Rect &r : c.uploads) {
            reported.emplace_back(uint32_t(r.x) | uint32_t(r.y) << 16, uint32_t(r.w) | uint32_t(r.h) << 16);
        }
        EXPECT_EQ(reported, kesh::test::s_boundary_uploads) << name;
        EXPECT_EQ(40u, start_of(3)) << name;
        EXPECT_EQ(48u, cursor()) << name << ": the data's length rounded up to whole words";
        EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 0}), Bytes(g_field_resource_buffer + 40, g_field_resource_buffer + 48))
            << name;
        // Each upload takes the leading words of its block.
        const TimImage *images[] = {&kFirst, &kSecond, &kThird};
        // Images and loads don't run in step: an image with a palette takes two loads, one without
        // takes one. With four sections the loads are CLUT, image, image, CLUT, image, so the
        // third image is load 4.
        size_t load = 0;
        for (int image = 0; image < c.sections - 1; ++image) {
            if (images[image]->palette) {
                const auto &words = renderer_.loads()[load++].words;
                EXPECT_TRUE(std::equal(words.begin(), words.end(), images[image]->palette->words.begin())) << name;
            }
            const auto &words = renderer_.loads()[load++].words;
            // The comparison runs over the length of the load, not of the image. A third image cut
            // to 64 x 128 has 8,192 words, checked against the first half of the fixture's 16,384.
            EXPECT_TRUE(std::equal(words.begin(), words.end(), images[image]->pixels.words.begin())) << name;
        }
    }
}

// Each case must leave the cursor, the buffer and video memory as they were, and report which kind
// of damage was found.
TEST_F(ResourceEntries, DamagedPackagesUnpackNothing) {
    const Bytes good = package_of(4, {9, 9, 9, 9});
    struct Case {
        const char *name;
        Bytes package;
        // The second diagnostic value expected: 1 for a wrong number of sections or no bytes, 2
        // for the offset table, 3 for an image or CLUT that does not fit its upload, 4 for the
        // CLUT row, 5 for space in the buffer, 6 for the entry number.
        int fault;
        int entry = 3;
        size_t cursor = 0;
    };
    Bytes descending = good;
    // The package opens with one 32-bit offset for each section, so byte 8 holds the third. An
    // offset of 20 lies just behind the 16-byte table, inside the first image, while the second
    // section starts only after that image.
    kesh::le::write_u32(descending.data() + 8, 20);  // the third section before the second
    Bytes past_end = good;
    // Byte 12 is the fourth section's offset. One byte past the size is the smallest value that is
    // out of range.
    kesh::le::write_u32(past_end.data() + 12, static_cast<uint32_t>(good.size() + 1));
    TimImage short_clut = kFirst;
    // The width and the words shrink together, so the TIM agrees with itself and only the upload's
    // demand for 256 colours fails.
    short_clut.palette->w = 16;
    short_clut.palette->words.resize(16);
    Bytes bad_clut_length = package_of(2, {});
    // The table of two offsets takes 8 bytes and the TIM's magic and flags another 8, which leads
    // to the length of the CLUT block. That length counts its own 12-byte header, so 8 cannot be
    // right.
    kesh::le::write_u32(bad_clut_length.data() + 8 + 8, 8);  // a CLUT block shorter than its header
    TimImage narrow = kThird;
    // Slot 1 uploads 128 rows of the third image, or 8,192 words, and this one holds only 6,400.
    narrow.pixels.h = 100;
    narrow.pixels.words.resize(64 * 100);
    // Limits are missed by as little as possible: entry 12 would need row 512 when the last is
    // 511, and four bytes of data meet three free ones. Entry 13 would miss the rows too, yet it
    // reports 6, so the entry number is judged before the row.
    const Case cases[] = {
        {"one section", actor_package({}, {1, 2, 3, 4}), 1},
        {"five sections", actor_package({Bytes(4), Bytes(4), Bytes(4), Bytes(4)}, {1}), 1},
        {"a table cut short", Bytes{16, 0, 0, 0, 20}, 2},
        {"offsets going back", descending, 2},
        {"an offset past the end", past_end, 2},
        {"a CLUT of 16 colours for 256", actor_package({tim_bytes(short_clut)}, {}), 3},
        {"a CLUT block shorter than its header", bad_clut_length, 3},
        {"a third image of 100 rows for 128", actor_package({tim_bytes(kFirst), tim_bytes(kSecond), tim_bytes(narrow)}, {}), 3},
        {"the CLUT row of entry 12 is outside video memory", good, 4, 12},
        {"data past the buffer's end", good, 5, 3, kFieldResourceBufferBytes - 3},
        {"no entry 13", good, 6, 13},
        {"no bytes", {}, 1},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        renderer_.clear();
        g_field_resource_cursor = g_field_resource_buffer + c.cursor;
        // The whole buffer is kept, so a stray write anywhere in it shows, not just one at the
        // cursor.
        const std::vector<uint8_t> before(g_field_resource_buffer, g_field_resource_buffer + kFieldResourceBufferBytes);
        field_unpack_resource_package(c.package.data(), static_cast<int32_t>(c.package.size()), 1, c.entry);
        // The package with the narrow third image has two good images before it, and even these
        // must not be uploaded. Checking therefore has to finish before the first upload starts.
        EXPECT_TRUE(renderer_.loads().empty()) << c.name;
        EXPECT_EQ(c.cursor, cursor()) << c.name;
        EXPECT_TRUE(before == std::vector<uint8_t>(g_field_resource_buffer, g_field_resource_buffer + kFieldResourceBufferBytes))
            << c.name;
        EXPECT_EQ(FIELD_DIAG_ACTOR_PACKAGE, g_game_diagnostic_code) << c.name;
        EXPECT_EQ(c.fault, g_game_diagnostic_arg1) << c.name;
    }
}

TEST_F(ResourceEntries, LoadingAnEntryReadsItsPackageAndRestartsItsActors) {
    kesh::test::SpriteFrames frames;
    frames.animations = {{{{0, 4}}, false}};
    frames.images = {Bytes(8, 0x11)};
    const Bytes data = frames.bytes();
    disc_.whole(kFieldFirstActorPackage + 2, package_of(2, data));
    g_field_resource_cursor = g_field_resource_buffer + 100;
    // The actor is tied to entry 6 and given a frame other than 0, so that the restart caused by
    // the load can be seen.
    FieldActor &actor = kesh::test::place_field_actor(4, 40);
    actor.resource_index = 6;
    actor.animation_frame = 3;
    FieldResourceEntry &entry = g_field_resource_entries[6];
    // These values stand for an earlier use of the entry. The load must replace the flags, not add
    // to them, and clear the other two fields.
    entry.flags = FieldResourceEntry::kHasActionsBit;
    entry.bound_animation_flags = 9;
    entry.multi_image = 1;

    field_load_resource_entry(5, 2, 6);
    EXPECT_EQ(100u, start_of(6));
    // Adding 3 and clearing the two low bits rounds up to whole words: 13 becomes 16, and 16 stays
    // 16.
    EXPECT_EQ(100 + ((data.size() + 3) & ~size_t{3}), end_of(6));
    EXPECT_EQ(end_of(6), cursor());
    EXPECT_EQ(FieldResourceEntry::kLoadedBit, entry.flags);
    EXPECT_EQ(5, entry.slot_index);
    EXPECT_EQ(0, entry.multi_image);
    EXPECT_EQ(0, entry.bound_animation_flags);
    EXPECT_EQ(1u, kesh::test::g_field_fakes.named("field_set_party_palettes").size());
    EXPECT_EQ(0, actor.animation_frame);
    // The frame pointer leads straight into the entry's data in the buffer, which is why
    // compaction has to correct it later.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(entry.start + frames.image_offset(0)), actor.frame_data);
    EXPECT_EQ((std::vector<Rect>{{0, 506, 256, 1}, {512, 0, 64, 256}}), upload_rects());

    // A package that cannot be read leaves the entry empty (and loaded) at the cursor.
    renderer_.clear();
    // With the actor moved to entry 7, it no longer refers to entry 6, which is about to lose its
    // data.
    actor.resource_index = 7;
    // Entry 6 is still loaded, so its old data is released first and the cursor falls back to 100.
    // The test puts no package 3 on the disc, so nothing is appended after that.
    field_load_resource_entry(5, 3, 6);
    EXPECT_EQ(100u, start_of(6));
    EXPECT_EQ(100u, end_of(6));
    EXPECT_EQ(100u, cursor());
    EXPECT_TRUE(entry.loaded());
    EXPECT_EQ(FIELD_DIAG_RESOURCE_READ, g_game_diagnostic_code);
    EXPECT_TRUE(renderer_.loads().empty());
}

TEST_F(ResourceEntries, APartySlotLoadMarksItsLayoutAndRestartsItsActor) {
    kesh::test::SpriteFrames frames;
    frames.animations = {{{{0, 4}}, false}};
    frames.images = {Bytes(8, 0x22)};
    disc_.whole(kFieldFirstActorPackage + 4, package_of(2, frames.bytes()));
    FieldActor &actor = kesh::test::place_field_actor(1, 10);
    // The high bit is the mirror and the rest is animation 5, so a restart that cleared the whole
    // byte would be caught.
    actor.animation = 0x85;
    actor.control.set_play_once(true);
    // This call takes the number of the disc file itself, where field_load_resource_entry takes a
    // package number counted from the first actor package.
    field_load_actor_resource_slot(1, 1, kFieldFirstActorPackage + 4, 1);
    const FieldResourceEntry &entry = g_field_resource_entries[1];
    EXPECT_EQ(FieldResourceEntry::kLoadedBit | FieldResourceEntry::kHasActionsBit, entry.flags);
    EXPECT_EQ(kFieldSlotAnimationFlags, entry.bound_animation_flags);
    EXPECT_EQ(0x80, actor.animation) << "the animation goes to 0, the mirror stays";
    EXPECT_FALSE(actor.control.play_once());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(entry.start + frames.image_offset(0)), actor.frame_data);
}

// The cases fix the order of the search: the slot's own entry among 0 to 7, then entry 8 if it
// holds the slot, then a free entry from 0 to 7, then 8, then 9.
TEST_F(ResourceEntries, AnEntryIsChosenBySlotThenByFreedom) {
    struct Case {
        const char *name;
        std::vector<int> loaded;  // entries loaded, with slot 7 where listed in `same_slot`
        std::vector<int> same_slot;
        int chosen;
    };
    const Case cases[] = {
        {"the slot's own entry among 0-7, though entry 0 is free", {3}, {3}, 3},
        {"the lowest of the slot's own", {2, 5}, {2, 5}, 2},
        {"entry 8 holding the slot", {0, 1, 8}, {8}, 8},
        {"the slot's entry 3 before entry 8", {3, 8}, {3, 8}, 3},
        {"the lowest free among 0-7", {0, 1, 2}, {}, 3},
        {"entry 8 when 0-7 are taken", {0, 1, 2, 3, 4, 5, 6, 7}, {}, 8},
        {"entry 9 when 0-8 are taken", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, 9},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        for (int e : c.loaded) {
            // Loaded entries get slot 1 first, and the next loop changes some of them to 7, so the
            // loops must run in this order. Equal start and end make each entry empty but valid if
            // it is released.
            g_field_resource_entries[e].flags = FieldResourceEntry::kLoadedBit;
            g_field_resource_entries[e].slot_index = 1;
            g_field_resource_entries[e].start = g_field_resource_entries[e].end = g_field_resource_buffer;
        }
        for (int e : c.same_slot) {
            g_field_resource_entries[e].slot_index = 7;
        }
        EXPECT_EQ(c.chosen, field_find_or_load_resource_entry(7, 0)) << c.name;
        EXPECT_EQ(7, g_field_resource_entries[c.chosen].slot_index) << c.name;
        // Holds for an entry that was free as well, because the call loads what it chooses before
        // it returns.
        EXPECT_TRUE(g_field_resource_entries[c.chosen].loaded()) << c.name;
    }
}

TEST_F(ResourceEntries, ReleasingMovesTheLaterDataAndEverythingThatPointsIntoIt) {
    uint8_t *const b = g_field_resource_buffer;
    // Each byte records the hundred it came from, so after the move its value tells its old
    // position.
    for (size_t i = 0; i < 600; ++i) {
        b[i] = static_cast<uint8_t>(i / 100);
    }
    const int entries[] = {0, 1, 2, 8, 9};
    // The ranges follow one another without gaps. Entry 1 holds 200 bytes, so its release moves
    // everything from 300 on down by 200.
    const size_t bounds[][2] = {{0, 100}, {100, 300}, {300, 400}, {400, 450}, {450, 600}};
    for (int i = 0; i < 5; ++i) {
        FieldResourceEntry &e = g_field_resource_entries[entries[i]];
        e.start = b + bounds[i][0];
        e.end = b + bounds[i][1];
        e.flags = FieldResourceEntry::kLoadedBit;
    }
    g_field_resource_cursor = b + 600;
    FieldActor &of_two = kesh::test::place_field_actor(0, 1);
    of_two.resource_index = 2;
    // The frame pointer carries a flag bit beside the address. The move has to shift the address,
    // from 350 to 150, and keep the flag.
    of_two.frame_data = reinterpret_cast<uintptr_t>(b + 350) | FieldActor::kFrame16Bit;
    FieldActor &of_eight = kesh::test::place_field_actor(1, 2);
    of_eight.resource_index = 8;
    of_eight.frame_data = reinterpret_cast<uintptr_t>(b + 420);
    FieldActor &of_zero = kesh::test::place_field_actor(2, 3);
    // Offset 50 lies before the released range, so this pointer must stay as it is.
    of_zero.frame_data = reinterpret_cast<uintptr_t>(b + 50);
    static const uint8_t elsewhere[4] = {};  // the built-in animations lie outside the buffer
    FieldActor &built_in = kesh::test::place_field_actor(3, 4);
    built_in.frame_data = reinterpret_cast<uintptr_t>(elsewhere);
    FieldActor &absent = kesh::test::place_field_actor(4, 5);
    absent.presence = FieldActor::kAbsent;
    // Offset 500 would become 300 if absent actors were corrected too; the test expects them to be
    // skipped.
    absent.frame_data = reinterpret_cast<uintptr_t>(b + 500);

    field_release_resource_entry(1);
    EXPECT_EQ(400u, cursor());
    EXPECT_EQ(100u, start_of(2));
    EXPECT_EQ(200u, end_of(2));
    EXPECT_EQ(200u, start_of(8)) << "entries 8 and 9 share the buffer and move too";
    EXPECT_EQ(250u, end_of(8));
    EXPECT_EQ(250u, start_of(9));
    EXPECT_EQ(400u, end_of(9));
    EXPECT_EQ(0u, start_of(0));
    EXPECT_TRUE(g_field_resource_entries[1].loaded()) << "its caller reloads it";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b + 150) | FieldActor::kFrame16Bit, of_two.frame_data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b + 220), of_eight.frame_data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b + 50), of_zero.frame_data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(elsewhere), built_in.frame_data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b + 500), absent.frame_data);
    // Byte 100 now holds what was at 300, and byte 399 what was at 599, so both ends of the moved
    // block are checked.
    EXPECT_EQ(3, b[100]);
    EXPECT_EQ(5, b[399]);

    // An entry whose bounds lie outside what the buffer holds stays, and nothing moves.
    g_field_resource_entries[3] = {b + 350, b + 500, 0, 0, {0}, 0, 0, FieldResourceEntry::kLoadedBit};
    // The entry ends at 500 while the data in use ends at the cursor, 400, so the release is
    // refused and only reported.
    field_release_resource_entry(3);
    EXPECT_EQ(400u, cursor());
    EXPECT_EQ(FIELD_DIAG_RESOURCE_ENTRY, g_game_diagnostic_code);
}

TEST_F(ResourceEntries, TheCommonTextureGoesToItsPlace) {
    // The 1,024 colours go up as four rows of 256, rows 490 to 493, which stay clear of the
    // entries' CLUT rows from 500 on.
    const TimImage texture = indexed_tim(8, 128, 100, 1024, 7);
    const Bytes file = tim_bytes(texture);
    // The upload takes no arguments and reads the file from the start of the resource buffer, so
    // it must be there before the call.
    std::memcpy(g_field_resource_buffer, file.data(), file.size());
    field_upload_common_texture();
    EXPECT_EQ((std::vector<Rect>{{0, 490, 256, 4}, {384, 0, 128, 100}}), upload_rects());
    EXPECT_EQ(texture.palette->words, renderer_.loads()[0].words);
    EXPECT_EQ(texture.pixels.words, renderer_.loads()[1].words);

    renderer_.clear();
    const Bytes small = tim_bytes(indexed_tim(8, 128, 100, 16, 7));  // a CLUT of 16 colours for 1,024
    std::memcpy(g_field_resource_buffer, small.data(), small.size());
    field_upload_common_texture();
    // The image itself has the right size, but a bad CLUT holds it back as well.
    EXPECT_TRUE(renderer_.loads().empty());
    EXPECT_EQ(FIELD_DIAG_ACTOR_PACKAGE, g_game_diagnostic_code);
}

// ImageMagick reads the fixture TIMs with the sizes and colours our own reading gives. It reads one
// palette only, so a 4-bit TIM here has 16 colours, and it aborts on indexed TIMs without a palette.
TEST_F(ResourceEntries, ImageMagickReadsTheFixtureTims) {
    // The 3 x 5 texture is 12 pixels wide, a small odd case beside the full-sized ones.
    const TimImage tims[] = {kFirst, indexed_tim(4, 64, 256, 16, 300), indexed_tim(4, 3, 5, 16, 9),
                             kesh::test::mesh_texture(8)};
    int n = 0;
    for (const TimImage &tim : tims) {
        const std::filesystem::path file = folder_ / ("f" + std::to_string(n++) + ".tim");
        kesh::test::write_file(file, tim_bytes(tim));
        std::string error;
        const std::optional<TimImage> ours = kesh::test::read_tim(kesh::test::read_file(file), error);
        // Must stop the test on failure, because the lines below read the result without checking
        // it again.
        ASSERT_TRUE(ours) << error;
        // A TIM's width counts 16-bit words, each holding four 4-bit or two 8-bit pixels. The
        // first fixture is 64 words wide and so 128 pixels.
        const int per_word = ours->mode() == 0 ? 4 : 2;
        const int width = ours->pixels.w * per_word;
        const int height = ours->pixels.h;
        const kesh::test::ProgramResult size =
            kesh::test::run_program("/usr/bin/env", {"identify", "-format", "%w %h", file.string()});
        EXPECT_EQ(std::to_string(width) + " " + std::to_string(height), size.out) << file << size.err;
        // The output is raw, three bytes a pixel without a header, so a pixel's place can be
        // computed directly.
        const kesh::test::ProgramResult rgb = kesh::test::run_program("/usr/bin/env", {"convert", file.string(), "-depth", "8", "rgb:-"});
        // The size is asserted before the loop, which would otherwise read past the end of a short
        // output.
        ASSERT_EQ(size_t(3) * width * height, rgb.out.size()) << file << rgb.err;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint16_t word = ours->pixels.words[size_t(y) * ours->pixels.w + x / per_word];
                // The leftmost pixel sits in the lowest bits. In a 4-bit image x = 5 is in word 1
                // at shift 4; in an 8-bit one it is in word 2 at shift 8.
                const int shift = (x % per_word) * (per_word == 4 ? 4 : 8);
                const int index = (word >> shift) & (per_word == 4 ? 0xF : 0xFF);
                const uint16_t colour = ours->palette->words[index];
                // Dropping the low three bits of a widened channel gives back the five-bit value:
                // 17 widens to 140, and 140 >> 3 is 17.
                const auto *px = reinterpret_cast<const uint8_t *>(rgb.out.data()) + 3 * (size_t(y) * width + x);
                // Five bits a channel, red lowest; ImageMagick widens each to eight.
                ASSERT_EQ((std::vector<int>{colour & 31, colour >> 5 & 31, colour >> 10 & 31}),
                          (std::vector<int>{px[0] >> 3, px[1] >> 3, px[2] >> 3}))
                    << file << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
