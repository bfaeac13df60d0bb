// The field's audio runtime over a synthetic disc and a sound boundary of the test's own that keeps the
// calls it gets and says which effect tags are busy.
#include "game/src/overlays/field/runtime/field_audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> s_calls;
// Read only by kesh_sound_effect_playing. While it is empty every tag counts as free, so an effect
// gets the first tag of its group.
std::set<int32_t> s_busy_tags;

// Sample bytes and effects begin with a byte the test tells them apart by.
std::string first(const void *data) { return std::to_string(*static_cast<const uint8_t *>(data)); }
void note(const std::string &call) { s_calls.push_back(call); }

}  // namespace

// These definitions stay outside the unnamed namespace because the field code has to link to them;
// with internal linkage they would be invisible to it. The song starters return different handles,
// 5, 6 and 7, so a later call that notes its handle shows which one it came from.
int32_t kesh_sound_play_song(const void *song) { note("play_song " + first(song)); return 5; }
int32_t kesh_sound_switch_song(const void *song, int32_t volume) {
    note("switch_song " + first(song) + " " + std::to_string(volume));
    return 6;
}
int32_t kesh_sound_start_song_channels(const void *, int32_t, int32_t) { return 7; }
void kesh_sound_stop_song(int32_t key) { note("stop_song " + std::to_string(key)); }
int32_t kesh_sound_set_song_volume(int32_t handle, int32_t volume) {
    note("set_song_volume " + std::to_string(handle) + " " + std::to_string(volume));
    return 0;
}
int32_t kesh_sound_fade_song_volume(int32_t handle, int32_t ticks, int32_t volume) {
    note("fade " + std::to_string(handle) + " " + std::to_string(ticks) + " " + std::to_string(volume));
    return 0;
}
void kesh_sound_play_effect(int32_t id, int32_t tag, int32_t pan, int32_t volume) {
    note("play_effect " + std::to_string(id) + " " + std::to_string(tag) + " " + std::to_string(pan) + " " +
         std::to_string(volume));
}
// Pan and volume are dropped, so expectations on these notes cover only the effect's first byte
// and the chosen tag.
uintptr_t kesh_sound_play_effect_data(const void *effect, int32_t tag, int32_t, int32_t) {
    note("effect " + first(effect) + " tag " + std::to_string(tag));
    return 0;
}
void kesh_sound_stop_effect(int32_t, int32_t mask) { note("stop_effect " + std::to_string(mask)); }
int32_t kesh_sound_effect_playing(int32_t tag) { return s_busy_tags.count(tag) != 0 ? 1 : 0; }
int32_t kesh_sound_release_all_effects() { note("release_all"); return 0; }
int32_t kesh_sound_register_bank(const void *bank) { note("register " + first(bank)); return 0; }
void kesh_sound_upload_bank(const void *bank, int32_t) { note("upload " + first(bank)); }
// The words "lower" and "upper" in the notes are what tells this loader from the next one when
// slot and bank are the same.
int32_t kesh_sound_load_bank_slot(const void *bank, int32_t slot, int32_t) {
    note("lower slot " + std::to_string(slot) + " " + first(bank));
    return 0;
}
int32_t kesh_sound_load_upper_bank_slot(const void *bank, int32_t slot, int32_t) {
    note("upper slot " + std::to_string(slot) + " " + first(bank));
    return 0;
}
int32_t kesh_sound_set_master_volume(int32_t) { return 0; }
int32_t kesh_sound_set_tempo(int32_t) { return 0; }

namespace {

using kesh::test::Bytes;
using kesh::test::effect_table;
using kesh::test::sound_container;

Bytes filled(size_t size, uint8_t value) { return Bytes(size, value); }

class FieldAudio : public ::testing::Test {
protected:
    void SetUp() override {
        s_calls.clear();
        s_busy_tags.clear();
        // These tables are globals that outlive a test, so a table left by an earlier one would
        // make an effect play where silence is expected.
        std::memset(g_field_sfx_tables, 0, sizeof g_field_sfx_tables);
        std::memset(g_field_sound_tables, 0, sizeof g_field_sound_tables);
        std::memset(g_field_sfx_set_uses_slots, 0, sizeof g_field_sfx_set_uses_slots);
        g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
        // A failure here ends SetUp before the drive is started; GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }
    void TearDown() override { cdrom_stop(); }
    void put(int32_t resource, const Bytes &data) { disc_.whole(resource, data); }

    // Must be declared before disc_, whose initializer uses its path. Members are destroyed in
    // reverse, so the folder also outlives the disc.
    kesh::test::TempDir folder_;
    kesh::test::SyntheticDisc disc_{folder_.path()};
};

TEST_F(FieldAudio, SongsGoToTheirBuffersWithTheirBanks) {
    // Song n is read from resource 23 + n, so song 3 below comes from 26. The first section is the
    // song and the second its sample bank.
    put(23, sound_container({filled(64, 11), filled(32, 12)}));
    put(26, sound_container({filled(64, 21), filled(32, 22)}));
    field_load_song(0, 0);
    // Byte 63 is the last of the 64-byte section, so this shows the copy reached its end.
    EXPECT_EQ(11, g_resident_song_buffer[63]);
    field_load_song(3, 1);
    EXPECT_EQ(21, g_field_second_song[63]);
    // Neither number adds an upload, so the log holds just the banks of the two valid songs.
    field_load_song(257, 0);
    field_load_song(-1, 0);
    EXPECT_EQ((std::vector<std::string>{"upload 12", "upload 22"}), s_calls);
}

TEST_F(FieldAudio, OversizedSongsAndTablesAreRefusedWhole) {
    struct Case {
        const char *name;
        int32_t resource;
        Bytes file;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*load)();
    };
    // The size cases for songs are one byte over the limit. The malformed files are little-endian
    // words: for the fixed song, word 0 gives the index of the length word. With 9 that word would
    // be at byte 36 of an 8-byte file; with 1 it is read as 64, which is longer than the file.
    const Case cases[] = {
        {"second song over 8,192 bytes", 26, sound_container({filled(8193, 1), filled(8, 2)}), [] { field_load_song(3, 1); }},
        {"song over 16,384 bytes", 23, sound_container({filled(16385, 1), filled(8, 2)}), [] { field_load_song(0, 0); }},
        {"song section past the file", 23, Bytes{2, 0, 0, 0, 12, 0, 0, 0, 200, 0, 0, 0}, [] { field_load_song(0, 0); }},
        {"weapon table over 6,656 bytes", 131, effect_table({filled(6656, 1)}, filled(4, 2)),
         [] { field_load_weapon_sfx_table(0, 0); }},
        {"weapon table length past the file", 131, Bytes{1, 0, 0, 0, 0xFF, 0, 0, 0}, [] { field_load_weapon_sfx_table(0, 0); }},
        {"effect set over 8,192 bytes", 81, sound_container({effect_table({filled(8200, 1)}, filled(4, 2))}),
         [] { field_load_sfx_tables(0); }},
        {"fixed song length word outside the file", 146, Bytes{9, 0, 0, 0, 0, 0, 0, 0}, [] { field_load_fixed_song(); }},
        {"fixed song passing the file", 146, Bytes{1, 0, 0, 0, 64, 0, 0, 0}, [] { field_load_fixed_song(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, so each case calls it again to start with an empty
        // log and zeroed tables.
        SetUp();
        // No case's file begins with 0xEE, so even a partly copied song would change byte 0.
        std::memset(g_resident_song_buffer, 0xEE, 16);
        std::memset(g_field_second_song, 0xEE, 16);
        put(c.resource, c.file);
        testing::internal::CaptureStderr();
        c.load();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::vector<std::string>{}, s_calls) << "nothing uploaded";
        EXPECT_EQ(0xEE, g_resident_song_buffer[0]);
        EXPECT_EQ(0xEE, g_field_second_song[0]);
        EXPECT_EQ(0u, g_field_sound_tables[0] | g_field_sfx_tables[0]) << "no table taken";
        // The checks above would also pass if the loader did nothing at all; the message proves
        // that it refused the file.
        EXPECT_NE(std::string::npos, log.find("isn't loaded")) << log;
    }
}

TEST_F(FieldAudio, TheFixedSongRunsFromByteZeroToItsLength) {
    // Word 0 is 2, so word 2 holds the length, 16. The song is bytes 0 to 15, header included, and
    // the bank starts at byte 16 with 33. Word 1, 0xAA, lies past the 18-byte file and must not be
    // taken as the length.
    Bytes file = {2, 0, 0, 0, 0xAA, 0, 0, 0, 16, 0, 0, 0, 0x55, 0x55, 0x55, 0x55, 33, 33};
    put(146, file);
    field_load_fixed_song();
    EXPECT_EQ(0, std::memcmp(g_resident_song_buffer, file.data(), 16));
    EXPECT_EQ((std::vector<std::string>{"upload 33"}), s_calls);
}

TEST_F(FieldAudio, EffectSetsFillTheAreaAndTheirBanks) {
    const Bytes set = sound_container({effect_table({{1}, {2}}, filled(8, 41)), effect_table({{3}}, filled(8, 42)),
                                       effect_table({{4}, {5}, {6}}, filled(8, 43))});
    put(81, set);
    put(82, set);
    // Set n is resource 81 + n. Both sets hold the same bytes, so this flag alone makes their
    // loading differ.
    g_field_sfx_set_uses_slots[1] = 1;
    field_load_sfx_tables(0);
    EXPECT_EQ((std::vector<std::string>{"upload 41"}), s_calls) << "one bank, uploaded whole";
    field_play_set_sfx(1, 128, 0, 0);
    EXPECT_EQ("effect 2 tag 0", s_calls.back());

    s_calls.clear();
    field_load_sfx_tables(1);
    EXPECT_EQ((std::vector<std::string>{"upper slot 0 41", "upper slot 1 42", "upper slot 2 43"}), s_calls);
    // The last sub-bank's table is the current one: effects 0 to 2.
    s_calls.clear();
    // That table holds effects 4, 5 and 6, so index 2 plays 6, while 3 and -1 fall outside it and
    // play nothing.
    field_play_set_sfx(2, 128, 0, 0);
    field_play_set_sfx(3, 128, 0, 0);
    field_play_set_sfx(-1, 128, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"effect 6 tag 0"}), s_calls);

    s_calls.clear();
    field_load_sfx_tables(-2);
    field_play_set_sfx(0, 128, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"effect 4 tag 0"}), s_calls) << "-2 keeps the set";
    for (int32_t none : {-1, 44, -7}) {
        // Loading set 1 again gives each number a current table to drop; otherwise the silence
        // after it would prove nothing.
        field_load_sfx_tables(1);
        testing::internal::CaptureStderr();
        field_load_sfx_tables(none);
        testing::internal::GetCapturedStderr();
        s_calls.clear();
        field_play_set_sfx(0, 128, 0, 0);
        EXPECT_EQ(std::vector<std::string>{}, s_calls) << none;
    }
}

TEST_F(FieldAudio, EffectsTakeTheFirstFreeTagOfTheirGroup) {
    put(81, sound_container({effect_table({{1}, {2}, {3}, {4}})}));
    field_load_sfx_tables(0);
    put(131, effect_table({{7}, {8}, {9}, {10}}, filled(4, 60)));
    field_load_weapon_sfx_table(1, 0);
    ASSERT_EQ("lower slot 1 60", s_calls.back());
    // Group g owns tags 3g to 3g + 2. Group 2 is therefore full, and group 4 has lost its first
    // tag, 12, so its effect gets 13.
    s_busy_tags = {6, 7, 8, 12};
    s_calls.clear();
    field_play_set_sfx(0, 128, 0, 2);  // all three busy
    field_play_set_sfx(0, 128, 0, 3);
    // Group 9 is held to 7, whose first tag is 21. field_play_sfx_buffer differs: its group 8
    // below plays nothing.
    field_play_set_sfx(0, 128, 0, 9);  // group 7
    field_play_set_sfx(4, 128, 0, 3);  // c = 5: index 4 is past the table
    // Index 3 in weapon slot 1 is the effect starting with 10, and it takes tag 3, the first of
    // group 1.
    field_play_weapon_sfx(3, 128, 1);
    field_play_weapon_sfx(4, 128, 1);
    field_play_weapon_sfx(0, 128, 0);  // empty slot
    field_play_weapon_sfx(0, 128, 2);
    field_play_sfx_buffer("\x63", 128, 4);
    field_play_sfx_buffer("\x63", 128, 8);
    EXPECT_EQ((std::vector<std::string>{"effect 1 tag 9", "effect 1 tag 21", "effect 10 tag 3", "effect 99 tag 13"}),
              s_calls);
}

TEST_F(FieldAudio, TheCommonEffectSetReturnsOnlyAfterScreensThatLeftIt) {
    put(21, sound_container({filled(16, 71), filled(16, 72)}));
    // Two passes leave a single register and upload pair, so just one of these previous states
    // brings the set back, with the effects registered before their bank is uploaded.
    for (uint32_t state : {3u, 1u}) {
        g_previous_game_state = state;
        field_restore_entry_music();
    }
    EXPECT_EQ((std::vector<std::string>{"register 71", "upload 72"}), s_calls);
}

}  // namespace
