// The streamed field music over a synthetic disc and the sound driver on the fake sound processor: containers
// streamed sector by sector into the staging buffers, their banks uploaded in chunks with the tail padding,
// the song started from the resident song buffer; broken containers and transports, each a field stop with
// its reason; the copy guard over songs that still play from the resident buffer.
#include "src/field/music_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "psrt/spu.h"
#include "src/cd/cdrom.h"
#include "src/core/little_endian.h"
#include "tests/support/bytes.h"
#include "tests/support/field_stop.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesk_bank_stream.h"
#include "tests/support/tesk_driver_rig.h"
#include "tests/support/tesk_song.h"

// The stream's own globals, declared here to watch and to corrupt them. They have to stay outside
// the unnamed namespace, where the declarations would name other variables. The resource is the
// disc file being streamed, 0 when no stream runs; the state is its step, and the last counts the
// bytes left in the sector that waits.
extern int32_t g_field_stream_resource;
extern int32_t g_field_stream_state;
extern int32_t g_field_stream_bytes_left;

namespace {

using kesh::test::Bytes;
using kesh::test::TeskBankStream;

// Song index n is disc file 23 + n, so song 4 is read from file 27. The files are written with
// this offset, while the stream functions take the bare index.
constexpr int32_t kSongs = 23;
constexpr uint32_t kSamplesAt = 0x20000;

Bytes song(uint16_t id, size_t at_least = 0) {
    kesh::test::TeskSongSpec spec;
    spec.id = id;
    spec.channels[0] = kesh::test::TeskSequence{}.timed(0xF0, 200).timed(0xF0, 200).event(0xA0).bytes();
    Bytes bytes = kesh::test::tesk_song_image(spec).bytes;
    // Pads with zeros to a multiple of 4, or up to at_least if that is more. at_least itself is
    // not rounded, so callers pass multiples of 4, such as 7000 or 2044.
    bytes.resize(std::max((bytes.size() + 3) & ~size_t{3}, at_least), 0);
    return bytes;
}

// The seed is fixed, so banks of one size have the same samples. Their address is fixed too, which
// lets samples_hold compare sound memory at one place.
TeskBankStream bank(size_t samples) {
    TeskBankStream b;
    b.spu_dest_addr = kSamplesAt;
    b.samples = kesh::test::random_bytes(samples, 5);
    return b;
}

// A streamed container: the kind, the song's and the bank's offsets, the song, the bank.
Bytes container(const Bytes &song_bytes, const Bytes &bank_bytes, uint32_t kind = 2) {
    // Three little-endian words make up the header. A song of 7000 bytes starts at 12 and its bank
    // at 7012; the song's length is not stored here but follows from the two offsets. Any kind but
    // the default 2 is for a broken case.
    Bytes out(12);
    kesh::le::write_u32(out.data(), kind);
    kesh::le::write_u32(out.data() + 4, 12);
    kesh::le::write_u32(out.data() + 8, static_cast<uint32_t>(12 + song_bytes.size()));
    out.insert(out.end(), song_bytes.begin(), song_bytes.end());
    out.insert(out.end(), bank_bytes.begin(), bank_bytes.end());
    return out;
}

// The functions handed to run_until_field_stop take no arguments and capture nothing, so the
// song's index travels through this variable. Set it before each run.
int32_t s_index = 0;
void stream_whole() {
    kesh_sound_start_music_stream(s_index);
    kesh_native_field_music_drain();
}

// The loops over cases call SetUp and TearDown themselves, in addition to the calls the test
// framework makes around each test. Both therefore have to work when run twice in a row.
class MusicStream : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::load_tesk_resident();
        kesh::test::zero_tesk_driver_state();
        // Destroys the old rig before the next is built. make_unique alone would construct the new
        // one while the old still lived, and the old one's destructor would then run last, over
        // the new one's state.
        rig_.reset();
        rig_ = std::make_unique<kesh::test::TeskDriverRig>();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
        kesh_sound_reset_music_stream();
        // A filler no copy has touched: while the first byte is still 0xEE, the song has not been
        // published.
        std::memset(g_resident_song_buffer, 0xEE, sizeof g_resident_song_buffer);
        s_index = 4;
    }
    void TearDown() override {
        // The stream is reset while the rig still exists, and only then is the rig destroyed.
        kesh_sound_reset_music_stream();
        rig_.reset();
    }

    // Streams song `index` whole; the field stop, if any.
    kesh::test::FieldStop stream(int32_t index, const Bytes &data) {
        // The file has to be on the disc before the start, which queues its first read. Each call
        // writes the file anew, so the cases can share one index.
        disc_.whole(kSongs + index, data);
        s_index = index;
        return kesh::test::run_until_field_stop(stream_whole);
    }
    static bool resident_holds(const Bytes &bytes) {
        return std::memcmp(g_resident_song_buffer, bytes.data(), bytes.size()) == 0;
    }
    static bool samples_hold(const Bytes &samples) {
        return std::memcmp(Psrt_SpuGetRam() + kSamplesAt, samples.data(), samples.size()) == 0;
    }

    // disc_ is built from folder_'s path, so folder_ has to be declared first. Members are
    // destroyed in reverse order, which keeps the folder until the disc and the rig are gone.
    kesh::test::TempDir folder_;
    kesh::test::SyntheticDisc disc_{folder_.path()};
    std::unique_ptr<kesh::test::TeskDriverRig> rig_;
};

TEST_F(MusicStream, ContainersStreamIntoTheResidentBufferAndTheirBanksIntoSoundMemory) {
    struct Case {
        const char *name;
        size_t song_bytes;
        size_t samples;
    };
    // The container's size decides the path taken. With 400 bytes of samples everything fits one
    // sector of 2,048 bytes; a 7000-byte song runs into the fourth sector, where its bank begins.
    // 16,384 bytes is the most the song buffer takes, and four bytes more is refused among the
    // broken containers.
    const Case cases[] = {
        {"one sector: the final upload at once", 0, 400},
        {"the song in the first sector, the bank over four more", 0, 9000},
        {"a song over several sectors", 7000, 3000},
        {"the largest song", 16384, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Bytes s = song(9, c.song_bytes);
        const TeskBankStream b = bank(c.samples);
        const kesh::test::FieldStop stop = stream(4, container(s, b.bytes()));
        ASSERT_FALSE(stop.stopped) << stop.error_output;
        EXPECT_TRUE(resident_holds(s));
        EXPECT_TRUE(samples_hold(b.samples));
        EXPECT_EQ(9, g_tesk_seq_master_state.song_id) << "the song plays";
        EXPECT_EQ(9, g_field_song_handles[0]);
        EXPECT_EQ(0, g_field_stream_resource);
        EXPECT_EQ(0u, g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed);
        TearDown();
    }
}

TEST_F(MusicStream, FrameByFrameTheSongGathersAsideUntilItIsPublished) {
    const Bytes s = song(3, 5000);
    const TeskBankStream b = bank(5000);
    disc_.whole(kSongs + 7, container(s, b.bytes()));
    s_index = 7;
    int frames = 0;
    const kesh::test::FieldStop stop = kesh::test::run_until_field_stop([] { kesh_sound_start_music_stream(s_index); });
    ASSERT_FALSE(stop.stopped) << stop.error_output;
    // Each pass is one frame: the disc step delivers a sector, then the update consumes it. The
    // limit of 100 turns a stalled stream into a failed check on the resource instead of an
    // endless loop.
    while (g_field_stream_resource != 0 && frames < 100) {
        EXPECT_EQ(0xEE, g_resident_song_buffer[0]) << "frame " << frames << ": the song goes to the staging buffer";
        cdrom_process_state();
        ASSERT_FALSE(kesh::test::run_until_field_stop([] { kesh_sound_update_music_stream(); }).stopped);
        ++frames;
    }
    EXPECT_EQ(0, g_field_stream_resource);
    EXPECT_TRUE(resident_holds(s));
    EXPECT_TRUE(samples_hold(b.samples));
    // Header, song and samples alone are 12 + 5000 + 5000 = 10,012 bytes, which takes at least
    // five sectors, and the waits for the uploads come on top.
    EXPECT_GE(frames, 6) << "one sector a frame, and a frame for each chunk's transfer";
}

TEST_F(MusicStream, AContainerThatFitsOneSectorUploadsItsWholeBankOnItsFirstDelivery) {
    const TeskBankStream b = bank(600);
    disc_.whole(kSongs + 5, container(song(8), b.bytes()));
    s_index = 5;
    ASSERT_FALSE(kesh::test::run_until_field_stop([] { kesh_sound_start_music_stream(s_index); }).stopped);
    cdrom_process_state();
    ASSERT_FALSE(kesh::test::run_until_field_stop([] { kesh_sound_update_music_stream(); }).stopped);
    EXPECT_EQ(4, g_field_stream_state) << "the last chunk went at once";
    EXPECT_TRUE(samples_hold(b.samples));
    // No disc step comes before this update: all the data is already in, and only publishing the
    // song is left.
    ASSERT_FALSE(kesh::test::run_until_field_stop([] { kesh_sound_update_music_stream(); }).stopped);
    EXPECT_EQ(0, g_field_stream_resource) << "published on the next step";
    EXPECT_EQ(8, g_tesk_seq_master_state.song_id);
}

TEST_F(MusicStream, TheBanksTailPaddingIsAppendedAsZeros) {
    TeskBankStream b = bank(1024);
    // The bank declares 1,024 bytes of samples and carries 992. A gap of 32 is accepted and filled
    // with zeros at 992 to 1,023, whereas the broken bank that is 8 bytes short is refused.
    b.samples.resize(1024 - 32);
    b.declared_sample_size = 1024;
    const kesh::test::FieldStop stop = stream(2, container(song(5), b.bytes()));
    ASSERT_FALSE(stop.stopped) << stop.error_output;
    EXPECT_TRUE(samples_hold(b.samples));
    EXPECT_EQ(Bytes(32, 0), Bytes(Psrt_SpuGetRam() + kSamplesAt + 992, Psrt_SpuGetRam() + kSamplesAt + 1024));
}

TEST_F(MusicStream, StartingWhileAStreamRunsDoesNothingAndADiscResetDropsTheOldOne) {
    disc_.whole(kSongs + 1, container(song(1), bank(6000).bytes()));
    disc_.whole(kSongs + 2, container(song(2), bank(300).bytes()));
    kesh_sound_start_music_stream(1);
    kesh_sound_start_music_stream(2);
    EXPECT_EQ(kSongs + 1, g_field_stream_resource) << "the running stream stays";
    // The reset takes the old stream's read away. The stale resource number must not block the
    // next start, which would otherwise be ignored like the second start above.
    cdrom_reset();
    s_index = 2;
    ASSERT_FALSE(kesh::test::run_until_field_stop(stream_whole).stopped);
    EXPECT_EQ(2, g_tesk_seq_master_state.song_id);
}

// Driver states a broken case sets up before it streams.
TeskSongState s_other_song;
TeskChannelState s_other_channels[kTeskSongChannels];

void second_song_in_buffer() {
    s_other_song = {};
    s_other_song.masks.active_mask = 1;
    // The song's data pointer is what ties it to the buffer: an active second song that played
    // from elsewhere would not be in the way.
    s_other_song.song_data = reinterpret_cast<const TeskSongDescriptor *>(g_resident_song_buffer);
    g_tesk_seq_channel1 = &s_other_song;
    g_tesk_pending_channels = s_other_channels;
}
void effect_in_buffer() {
    // Bit 12 goes with the first effect channel, whose cursor is set inside the buffer.
    g_tesk_sfx_control.active_mask |= 1u << 12;
    g_sfx_channels[0].seq_cursor = g_resident_song_buffer + 100;
}
void same_id_in_buffer() {
    // The same ID as the arriving song(5), with channel 0 active and its cursor inside the buffer.
    // The buffer holds the filler, so the ID matches while the data differs.
    g_tesk_seq_master_state.song_id = 5;
    g_tesk_seq_master_state.masks.active_mask = 1;
    g_tesk_seq_channels[0].seq_cursor = g_resident_song_buffer + 80;
}

TEST_F(MusicStream, BrokenContainersAndBusyBuffersStopTheFieldWithTheirReasons) {
    const Bytes good_bank = bank(500).bytes();
    Bytes bad_magic = bank(500).bytes();
    bad_magic[0] = 'X';
    TeskBankStream short_by_8 = bank(1024);
    short_by_8.samples.resize(1016);
    short_by_8.declared_sample_size = 1024;
    Bytes bad_song = song(5);
    bad_song[0] = 'X';
    Bytes long_song = song(5);
    // Writes a length 4 bytes beyond the song's real size into its header at offset 6. The data
    // itself is complete, so only the header check can object.
    kesh::le::write_u16(long_song.data() + 6, static_cast<uint16_t>(long_song.size() + 4));
    Bytes no_bank = container(song(5), {});
    no_bank.resize(no_bank.size() + 60, 0);
    // The song ends 8 bytes into the second sector, the bank's 4,080 bytes and 32 of padding pass the staging area.
    TeskBankStream tight = bank(4032 - 32);
    tight.articulations.resize(1);
    // Declares 4,032 bytes but holds 4,000, so 32 bytes of padding are due. The bank's 4,080 bytes
    // plus 32 make 4,112, more than the 4,096 of the staging area. The song of 2,044 bytes in its
    // case ends at 12 + 2,044 = 2,056, which is 8 past the first sector.
    tight.declared_sample_size = 4032;
    struct Case {
        const char *name;
        int32_t index;
        Bytes data;
        void (*before)();
        const char *reason;
    };
    const Case cases[] = {
        {"an index past 256", 257, container(song(5), good_bank), nullptr, "music stream index"},
        {"a container of 8 bytes", 4, Bytes(8, 2), nullptr, "music container header truncated"},
        {"word 0 is 1", 4, container(song(5), good_bank, 1), nullptr, "music container offsets or song capacity"},
        {"a song of 16,388 bytes", 4, container(song(5, 16388), good_bank), nullptr,
         "music container offsets or song capacity"},
        {"a bank of 60 bytes", 4, no_bank, nullptr, "music container offsets or song capacity"},
        {"a bank without the magic", 4, container(song(5), bad_magic), nullptr, "music bank declared length"},
        {"a bank short by 8 bytes", 4, container(song(5), short_by_8.bytes()), nullptr, "music bank declared length"},
        {"a bank whose padding passes the staging area", 4, container(song(5, 2044), tight.bytes()), nullptr,
         "music: the sound bank doesn't fit in 4096 bytes"},
        {"a song of 32 bytes", 4, container(Bytes(32, 0), good_bank), nullptr, "music song assembly incomplete"},
        {"a song without the magic", 4, container(bad_song, good_bank), nullptr, "music song header length"},
        {"a song longer than its data", 4, container(long_song, good_bank), nullptr, "music song header length"},
        {"the second song plays from the buffer", 4, container(song(5), good_bank), second_song_in_buffer,
         "music: the second song still plays from the song buffer"},
        {"an effect plays from the buffer", 4, container(song(5), good_bank), effect_in_buffer,
         "music: a sound effect still plays from the song buffer"},
        {"another song with the same id plays from the buffer", 4, container(song(5), good_bank), same_id_in_buffer,
         "music: a different song with the same ID is still playing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Has to run after SetUp, which zeroes the driver state these functions fill in, and
        // before the stream starts.
        if (c.before != nullptr) {
            c.before();
        }
        const kesh::test::FieldStop stop = stream(c.index, c.data);
        EXPECT_TRUE(stop.stopped);
        EXPECT_NE(std::string::npos, stop.error_output.find(std::string("FIELD stopped: ") + c.reason))
            << stop.error_output;
        EXPECT_EQ(0, g_field_stream_resource) << "the stream was reset";
        EXPECT_EQ(0u, g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed);
        g_tesk_seq_channel1 = nullptr;
        g_tesk_pending_channels = nullptr;
        TearDown();
    }
}

TEST_F(MusicStream, BrokenTransportsStopTheFieldWithTheirReasons) {
    struct Case {
        const char *name;
        void (*corrupt)();
        const char *reason;
    };
    const Case cases[] = {
        {"no bytes left in the waiting sector", [] { g_field_stream_bytes_left = 0; }, "music callback sector state"},
        {"an unknown state", [] { g_field_stream_state = 7; }, "music stream state"},
    };
    disc_.whole(kSongs + 4, container(song(5), bank(6000).bytes()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one SetUp. A second start works only because the field stop before it
        // reset the stream; with a resource still set it would be ignored.
        kesh_sound_start_music_stream(4);
        // Brings a sector in without consuming it, so the corrupted value is the first thing the
        // update meets.
        cdrom_process_state();
        c.corrupt();
        const kesh::test::FieldStop stop = kesh::test::run_until_field_stop([] { kesh_sound_update_music_stream(); });
        EXPECT_TRUE(stop.stopped);
        EXPECT_NE(std::string::npos, stop.error_output.find(c.reason)) << stop.error_output;
    }
    // The file shrinks under the read: the next sector cannot be read.
    kesh_sound_start_music_stream(4);
    // Cut only after the start has queued its read, so the failure comes in the transport and not
    // when the read is queued. The missing song 200 below covers the other case: file 223 was
    // never written.
    std::filesystem::resize_file(disc_.path_of(kSongs + 4), 100);
    const kesh::test::FieldStop shrunk = kesh::test::run_until_field_stop([] { kesh_native_field_music_drain(); });
    EXPECT_TRUE(shrunk.stopped);
    EXPECT_NE(std::string::npos, shrunk.error_output.find("music callback transport failed")) << shrunk.error_output;
    const kesh::test::FieldStop missing = kesh::test::run_until_field_stop([] { kesh_sound_start_music_stream(200); });
    EXPECT_TRUE(missing.stopped);
    EXPECT_NE(std::string::npos, missing.error_output.find("music callback read could not be queued"));
}

TEST_F(MusicStream, ACopyOverChannelsStillPlayingWarnsAtMost32TimesAndCopiesAnyway) {
    const Bytes s = song(6);
    const kesh::test::FieldStop stop = stream(3, container(s, bank(300).bytes()));
    ASSERT_FALSE(stop.stopped) << stop.error_output;
    // The song has to be playing still, or the copies below would have nothing to warn about.
    ASSERT_NE(0u, g_tesk_seq_master_state.masks.active_mask);
    const Bytes other(64, 0x42);
    testing::internal::CaptureStderr();
    // Forty copies pass the limit of 32, so both the warnings and the silence after them are
    // covered.
    for (int i = 0; i < 40; ++i) {
        kesh_sound_copy_song_data(other.data(), g_resident_song_buffer, other.size());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Counts the warnings by their text. Searching on from at + 1 finds the next one and ends at
    // npos.
    for (size_t at = said.find("resident song buffer overwritten"); at != std::string::npos;
         at = said.find("resident song buffer overwritten", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(32u, lines);
    // Mask 00000001 is channel 0, the only channel song() gives a sequence; with no second song
    // its number and mask are 0.
    EXPECT_NE(std::string::npos, said.find("[kesh-native] TESK: resident song buffer overwritten while channels still "
                                           "execute it: primary song 6 mask 00000001, secondary song 0 mask 00000000"));
    EXPECT_TRUE(resident_holds(other)) << "copied all the same";
}

}  // namespace
