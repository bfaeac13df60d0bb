// A land's song: read whole from its sound container, its sequence copied into the resident song area, its
// bank uploaded and the song started at full volume; and every container whose sections do not fit refused
// with one line, nothing written outside the song area.
#include "game/src/main/game_audio.h"
#include "tests/game_states/game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/core/arena.h"

namespace {

using game_test::g;
using kesh::test::ByteWriter;
using kesh::test::Bytes;
using Trace = std::vector<std::string>;

// Song numbers count disc resources in step: song 2 is resource 149, as song 3 is 150 in the state
// tests.
constexpr int32_t kSong = 2;  // disc resource 149
// Differs from the 0x51 the fake play_song answers, so the handle alone shows whether a new song
// was started.
constexpr int32_t kOldHandle = 0x33;
const char *const kPath = "load TEST/SONG149.SET";

// Byte i is seed + 7 * i modulo 256: seed 3 gives 3, 10, 17. Since 7 is odd, values repeat only
// after 256 bytes, so a copy that starts a few bytes off doesn't compare equal.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// A container with a header of the test's own making, then `body`.
Bytes container(std::vector<uint32_t> words, const Bytes &body) {
    ByteWriter w;
    // The words are the section count, then each section's offset from the file's start, the
    // sequence before the bank. With three words the header is 12 bytes, so a first offset of 12
    // points right behind it.
    for (uint32_t word : words) w.u32le(word);
    w.bytes(body);
    return w.take();
}

class Songs : public game_test::DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        g_current_song_handle = kOldHandle;
        // The block behind the song area must come through a refused song unchanged, as must the area.
        std::memset(g_saved_game, 0xC3, sizeof g_saved_game);
    }
    // A snapshot by value of the whole block. The song area lies inside it, at 0x4008, so one
    // comparison covers the area and the bytes around it.
    Bytes block() const { return Bytes(g_saved_game, g_saved_game + sizeof g_saved_game); }
};

TEST_F(Songs, ASongIsCopiedUploadedAndStartedAtFullVolume) {
    // The second size fills the song area to its last byte, 1024. With the 1025-byte case refused
    // below, this pins the limit from both sides.
    for (size_t sequence_size : {size_t{100}, sizeof g_music_sequence}) {
        SCOPED_TRACE(sequence_size);
        game_test::reset_neighbours();
        const Bytes sequence = pattern(sequence_size, 3);
        const Bytes bank = pattern(50, 90);
        disc_.land_song(kSong, kesh::test::sound_container({sequence, bank}));
        // Taken again on each pass, because the second pass starts with the first pass's sequence
        // still in the area.
        Bytes expected = block();
        std::copy(sequence.begin(), sequence.end(), expected.begin() + 0x4008);

        load_and_play_song(kSong);
        // 81 is 0x51, the handle play_song has just answered, so the volume can only be set after
        // the song is started.
        EXPECT_EQ((Trace{kPath, "upload_bank 1", "play_song", "song_volume 81 127"}), g.trace);
        EXPECT_EQ(expected, block());
        // The bank is uploaded from the place the file was read to, not from a copy: 12 header
        // bytes, then the sequence, so 112 bytes in for the 100-byte sequence.
        EXPECT_EQ(kesh_native_arena_place(0x80180000) + 12 + sequence_size, g.uploaded_bank);
        EXPECT_EQ(static_cast<const void *>(g_music_sequence), g.played_song);
        EXPECT_EQ(0x51, g_current_song_handle);
    }
    // Uses the handle left by the last pass. The trace reads handle 81, time 300, target volume 0.
    fade_out_current_song();
    EXPECT_EQ("fade 81 300 0", g.trace.back());
}

TEST_F(Songs, NoSongReadsNothing) {
    // 255 stands for no song, so the disc isn't touched and the running song keeps its handle.
    load_and_play_song(255);
    EXPECT_TRUE(g.trace.empty());
    EXPECT_EQ(kOldHandle, g_current_song_handle);
}

TEST_F(Songs, AContainerWhoseSectionsDoNotFitIsRefused) {
    struct Case {
        const char *what;
        Bytes file;
        const char *why;
    };
    const Bytes body = pattern(64, 1);
    // The sequence ends where the bank begins, so a bad bank offset is reported against the
    // sequence: the 12-byte header and 64-byte body make 76 bytes, and a bank at 77 lies past
    // them. The offsets 0x7FFFFFFF and 0xFFFFFFFF are in order only as unsigned numbers; read as
    // signed, the second would be -1 and give the wrong message.
    const Case cases[] = {
        {"shorter than its header", {2, 0, 0, 0, 12, 0}, "its sequence section isn't listed in the container's header"},
        {"one section", container({1, 8}, body), "its sample bank section isn't listed in the container's header"},
        {"no sections", container({0, 12, 20}, body), "its sequence section isn't listed in the container's header"},
        {"the bank's offset cut off", container({2, 8}, {}), "its sequence section isn't listed in the container's header"},
        {"sections out of order", container({2, 40, 20}, body), "its sequence section ends before it begins"},
        {"the bank past the end", container({2, 12, 77}, body), "its sequence section reaches past the file's end"},
        {"the sequence past the end", container({2, 0x7FFFFFFF, 0xFFFFFFFF}, body),
         "its sequence section reaches past the file's end"},
        {"a sequence larger than the song area", container({2, 12, 12 + 1025}, pattern(1100, 5)),
         "its sequence of 1025 bytes is larger than the 1024-byte song area"},
    };
    // One snapshot serves all cases, since a refused song must leave the block as it was.
    const Bytes before = block();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game_test::reset_neighbours();
        disc_.land_song(kSong, c.file);
        testing::internal::CaptureStderr();
        load_and_play_song(kSong);
        EXPECT_EQ(std::string("[kesh-native] Song 2 (disc resource 149) isn't played: ") + c.why + ".\n",
                  testing::internal::GetCapturedStderr());
        // The file is read, but nothing is uploaded or started after the refusal.
        EXPECT_EQ((Trace{kPath}), g.trace);
        EXPECT_EQ(kOldHandle, g_current_song_handle);
        EXPECT_TRUE(before == block());
    }
}

// No container is put on the disc here. The loader prints nothing itself; the CD layer's last
// error is what tells the caller.
TEST_F(Songs, AMissingSongIsLeftToTheCallersCheckOfTheReads) {
    testing::internal::CaptureStderr();
    load_and_play_song(kSong);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(g.trace.empty());
    EXPECT_EQ(kOldHandle, g_current_song_handle);
    EXPECT_NE(KESH_NATIVE_CD_ERROR_NONE, kesh_native_cd_get_last_error());
}

}  // namespace
