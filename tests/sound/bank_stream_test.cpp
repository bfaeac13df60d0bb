// The checks of a streamed bank's pieces before the driver sees them, and the data lock around the bank calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/tesk_driver_recorder.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/audio/bank_uploads.h"
#include "tests/sound/counting_audio_lock.h"
#include "tests/sound/trace.h"
#include "tests/support/bytes.h"
#include "tests/support/tesk_bank_stream.h"

namespace sound_test {
namespace {

using kesh::test::Bytes;
using kesh::test::TeskBankStream;

// reset() installs note_stop as the stream's stop hook, so a rejected piece adds one here and the
// test runs on to its checks.
int s_stops = 0;
void note_stop(const char *) { ++s_stops; }

// The pieces the driver was handed.
int uploads_seen() {
    int n = 0;
    for (const std::string &line : g_trace) {
        // The blank after the name ends the match there, so the arguments may be anything. The
        // comparison adds 1 or 0.
        n += line.starts_with("kesh_native_tesk_streaming_upload_prepared ");
    }
    return n;
}

// Hands one piece to the driver's tick. The result is read below as the sample bytes still
// missing: 0 when the stream is complete, -1 when it failed.
int32_t feed(const void *source, size_t size) {
    return tesk_streaming_upload_tick(source, static_cast<uint32_t>(size), 1);
}
int32_t feed(const Bytes &piece) { return feed(piece.data(), piece.size()); }

// Every table case and every cut size calls reset() again, so none of them sees sound memory,
// driver state or counts left by the one before.
class BankStream : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        // The hooks outlast the fixture object, so they are taken out before another fixture's
        // tests run.
        tesk_recording_set_recorder(nullptr);
        kesh_native_tesk_set_stream_stop_for_test(nullptr);
    }

    // Sound memory and the driver's stream state as at start-up, and nothing seen yet.
    void reset() {
        Psrt_SpuInit();
        SpuInit();
        g_tesk_driver_flags = {};
        g_tesk_streaming_state = {};
        g_tesk_bank_staging = {};
        std::memset(g_tesk_articulation_slots, 0, sizeof g_tesk_articulation_slots);
        g_trace.clear();
        // Both counts go back together: audio_mutex_held() compares them, and clearing only one
        // would make it answer wrongly.
        g_audio_locks = 0;
        g_audio_unlocks = 0;
        s_stops = 0;
        tesk_recording_set_recorder(trace_driver_call);
        kesh_native_tesk_set_stream_stop_for_test(note_stop);
    }
};

Bytes first(const TeskBankStream &stream, size_t size) { return stream.pieces(size).front(); }

// Each case must give exactly one stop with its own reason, let through the stated number of
// pieces, and leave the audio mutex free.
TEST_F(BankStream, EachInconsistentPieceStopsWithItsReason) {
    struct Case {
        const char *name;
        std::function<void()> feed;  // feeds pieces; the last one must stop
        const char *reason;
        int passed;  // pieces the driver got before the stop
    };
    // The header takes 64 bytes. A first piece of 63 is one byte short of it, and one of 70 leaves
    // 70 - 64 = 6 bytes of articulations, which is no whole number of words.
    const Case cases[] = {
        {"a first piece of 63 bytes", [] { feed(first(TeskBankStream{}, 63)); },
         "first tick requires aligned complete header", 0},
        {"a first piece off a word boundary",
         [] {
             // One filler byte goes in front, so the bank starts one byte past the vector's
             // aligned storage. Its size stays whole, which leaves the alignment as the thing that
             // fails.
             Bytes shifted(1);
             const Bytes whole = TeskBankStream{}.bytes();
             shifted.insert(shifted.end(), whole.begin(), whole.end());
             feed(shifted.data() + 1, whole.size());
         },
         "first tick requires aligned complete header", 0},
        {"a destination of 0x1008",
         [] {
             TeskBankStream s;
             s.spu_dest_addr = 0x1008;
             feed(first(s, 64));
         },
         "SPU sample span", 0},
        {"samples past the end of sound memory",
         [] {
             TeskBankStream s;
             // 0x7FF00 + 0x108 = 0x80008, which is 8 bytes past the end of the 512 KiB of sound
             // memory at 0x80000.
             s.spu_dest_addr = 0x7FF00;
             s.declared_sample_size = 0x108;
             feed(first(s, 64));
         },
         "SPU sample span", 0},
        {"bank 200 with 57 articulations",
         [] {
             TeskBankStream s;
             // A bank's articulations fill the slots from its id on, so these would take slots 200
             // to 256.
             s.bank_id = 200;
             s.declared_articulations = 57;
             feed(first(s, 64));
         },
         "articulation table span", 0},
        {"a 6-byte articulation fragment", [] { feed(first(TeskBankStream{}, 70)); },
         "articulation fragment must contain whole aligned words", 0},
        {"a piece that resumes where the staged header does not say",
         [] {
             const std::vector<Bytes> pieces = TeskBankStream{}.pieces(104);
             feed(pieces[0]);
             // Moves the driver's address between the pieces, so it no longer agrees with the
             // position that follows from the staged header. The first piece has already gone
             // through, hence the 1.
             g_tesk_streaming_state.spu_addr += 8;
             feed(pieces[1]);
         },
         "resident upload progression", 1},
        {"samples that resume off an 8-byte unit",
         [] {
             // The 64 header bytes and 32 articulation bytes leave 4 of the 100 for samples, so
             // the second piece would resume in the middle of an 8-byte unit. The cut at 104 above
             // leaves 8 and keeps to the unit.
             const std::vector<Bytes> pieces = TeskBankStream{}.pieces(100);  // 4 sample bytes in the first
             feed(pieces[0]);
             feed(pieces[1]);
         },
         "SPU transfer start alignment", 1},
        {"no source", [] { feed(nullptr, 64); }, "source span", 0},
        {"a span past the end of the address space",
         [] { feed(reinterpret_cast<const void *>(UINTPTR_MAX - 31), 64); }, "source span", 0},
        {"a console-sized span past 4 GiB",
         [] { feed(reinterpret_cast<const void *>(0x7FFFFF00), 0x80000100); }, "source span", 0},
    };
    // The last two cases point at no real bank. With the start at UINTPTR_MAX - 31 only 32 bytes
    // remain for a span of 64, and 0x7FFFFF00 + 0x80000100 comes to 0x100000000. Both spans must
    // be turned down before a byte is read.
    for (const Case &c : cases) {
        reset();
        // Arms the upload. It has to follow reset(), which clears the driver flags; with no upload
        // armed a piece is not checked at all, as the next test shows.
        tesk_reset_xfer_state();
        testing::internal::CaptureStderr();
        c.feed();
        // The whole of stderr is compared, so a second message would fail the case too.
        EXPECT_EQ("[kesh-native] Invalid TESK bank stream: " + std::string(c.reason) + "\n",
                  testing::internal::GetCapturedStderr())
            << c.name;
        EXPECT_EQ(1, s_stops) << c.name;
        EXPECT_EQ(c.passed, uploads_seen()) << c.name << ": the failing piece never reaches the driver";
        EXPECT_FALSE(audio_mutex_held()) << c.name << ": the stop comes after the data lock is released";
    }
}

// The counterpart of the test above: these pieces must cause no stop and no message, and the
// driver's own result comes back.
TEST_F(BankStream, PiecesTheChecksLetThroughUnchecked) {
    struct Case {
        const char *name;
        std::function<int32_t()> feed;  // the last piece's result
        int32_t result;
    };
    const Case cases[] = {
        {"anything while no upload is armed",
         [] {
             // Undoes the arming done just before the case. A null source and a size of 63 would
             // each be refused during an upload; here they give 0.
             g_tesk_driver_flags.upload_flags = 0;
             return feed(nullptr, 63);
         },
         0},
        // The driver drops the stream and says it failed.
        {"a first piece without TESK",
         [] {
             TeskBankStream s;
             s.magic = "KSET";
             return feed(first(s, 64));
         },
         -1},
        {"an empty piece during an upload",
         [] {
             // The header piece brings no samples, so the empty piece after it still reports 96
             // bytes missing. The null source passes because the size is 0.
             feed(first(TeskBankStream{}, 64));
             return feed(nullptr, 0);
         },
         96},
    };
    for (const Case &c : cases) {
        reset();
        tesk_reset_xfer_state();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.result, c.feed()) << c.name;
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.name;
        EXPECT_EQ(0, s_stops) << c.name;
    }
}

// The same stream is fed at four cut sizes and must end in the same state each time.
TEST_F(BankStream, AStreamFedInPiecesArrivesWhole) {
    TeskBankStream stream;
    stream.spu_dest_addr = 0x30000;
    stream.bank_id = 40;
    stream.samples = kesh::test::random_bytes(2000, 5);
    // All four sizes are multiples of 8, so the samples resume on an 8-byte unit. A cut at 64
    // sends the header alone first, 72 splits the articulations, and 4096 holds the 64 + 32 + 2000
    // bytes in one piece.
    for (size_t size : {64u, 72u, 2048u, 4096u}) {
        reset();
        tesk_reset_xfer_state();
        std::vector<int32_t> results;
        for (const Bytes &piece : stream.pieces(size)) {
            results.push_back(feed(piece));
        }
        EXPECT_EQ(0, s_stops) << size;
        EXPECT_EQ(0, results.back()) << size;
        for (size_t i = 1; i < results.size(); ++i) {
            EXPECT_LE(results[i], results[i - 1]) << size << ": the missing sample bytes count down";
        }
        EXPECT_EQ(0, std::memcmp(Psrt_SpuGetRam() + stream.spu_dest_addr, stream.samples.data(), stream.samples.size()))
            << size;
        // The staging area keeps the start of the stream byte for byte; the destination is added
        // only in the slots checked next.
        EXPECT_EQ(0, std::memcmp(&g_tesk_bank_staging, stream.bytes().data(), sizeof g_tesk_bank_staging)) << size;
        for (size_t i = 0; i < stream.articulations.size(); ++i) {
            const TeskArticulation &slot = g_tesk_articulation_slots[stream.bank_id + i];
            // The stream's sample and loop addresses count from the start of its samples, and the
            // slot holds them in sound memory: an offset of 0x10 becomes 0x30010. The ADSR value
            // is copied as it is.
            EXPECT_EQ(stream.articulations[i][0] + stream.spu_dest_addr, slot.sample_addr) << size;
            EXPECT_EQ(stream.articulations[i][1] + stream.spu_dest_addr, slot.loop_addr) << size;
            EXPECT_EQ(stream.articulations[i][2], slot.adsr) << size;
        }
        EXPECT_EQ(0u, g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed) << size << ": done, disarmed";
    }
}

// Written by the recorder at the moment the driver's command is called, which is when the lock has
// to be held.
bool s_held_at_call = false;
void note_lock(const TeskRecordedCall &) { s_held_at_call = audio_mutex_held(); }

TEST_F(BankStream, TheBankCallsRunUnderTheDataLock) {
    const Bytes bank = TeskBankStream{}.bytes();
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"submit", [&] { tesk_submit_bank(bank.data(), 1); }},
        {"upload", [&] { tesk_upload_bank(bank.data(), 1, 128, 0x43100); }},
        {"stream", [&] { tesk_streaming_upload_tick(bank.data(), 64, 1); }},
        {"reset", [] { tesk_reset_xfer_state(); }},
        {"state", [] { tesk_get_xfer_state(); }},
    };
    // Replaces the tracing recorder that reset() put in; this test looks at the lock and not at
    // the trace.
    tesk_recording_set_recorder(note_lock);
    for (const auto &[name, call] : calls) {
        // Cleared before each call, so a call that never reaches the recorder fails instead of
        // passing on the value of the one before.
        s_held_at_call = false;
        call();
        EXPECT_TRUE(s_held_at_call) << name;
        EXPECT_FALSE(audio_mutex_held()) << name;
    }
}

}  // namespace
}  // namespace sound_test
