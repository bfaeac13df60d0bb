// Bank uploads: the six bank slots and their keys, refused banks, the streamed upload, sound memory read back
// and decoded by ffmpeg, and the effect bank's registration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/src/main/audio/tesk_banks.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_transfers.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/core/arena.h"
#include "tests/sound_commands/commands_fixture.h"
#include "tests/support/adpcm_peers.h"
#include "tests/support/bytes.h"
#include "tests/support/tesk_bank_stream.h"
#include "tests/support/tesk_effects.h"
#include "tests/support/temp_dir.h"

namespace sound_commands_test {
namespace {

using kesh::test::Bytes;
using kesh::test::TeskBankStream;

constexpr size_t kVagHeader = 48;

// The oracle voice's ADPCM blocks, without the file's header.
Bytes oracle_voice() {
    // An unset variable or a missing file leaves the stream unreadable and the result empty, which
    // the caller has to check for.
    const char *oracles = std::getenv("KESH_ORACLES");
    std::ifstream in(std::filesystem::path(oracles != nullptr ? oracles : "") / "samples" / "voice_1_left.vag",
                     std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() > kVagHeader ? Bytes(all.begin() + kVagHeader, all.end()) : Bytes{};
}

// Reads sound memory directly, not through the driver's transfer calls, so an upload is checked
// independently of them.
Bytes spu_bytes(uint32_t at, size_t size) {
    Bytes out(size);
    Psrt_SpuMemRead(at, out.data(), static_cast<unsigned>(size));
    return out;
}

// Looks at the sample address and envelope of each articulation; the loop address and pitch are
// not compared.
bool slots_empty() {
    return std::all_of(std::begin(g_tesk_articulation_slots), std::end(g_tesk_articulation_slots),
                       [](const TeskArticulation &a) { return a.sample_addr == 0 && a.adsr == 0; });
}

using Banks = Commands;

// Slots lie 0x4800 bytes and 16 articulations apart, starting at 0x43100 and articulation 128.
// Slot 4 is therefore at 0x43100 + 4 * 0x4800 = 0x55100, with its articulations from 128 + 4 * 16
// = 192.
TEST_F(Banks, ABankInSlotFourLiesAt0x55100AndReadsBackAsFfmpegDecodesIt) {
    const Bytes voice = oracle_voice();
    ASSERT_GT(voice.size(), 16u * 100) << "the oracle sample";
    TeskBankStream bank;
    bank.samples = voice;
    // Each row is sample offset, loop offset, envelope and pitch. The two offsets count from the
    // start of the bank's samples, and the load turns them into sound memory addresses.
    bank.articulations = {{0x0, 0x10, 0x80FF1F00, 0x1000}, {0x200, 0x400, 0x80FF1F01, 0x0800}};
    const Bytes image = bank.bytes();

    // The same image goes to slot 2 first, so that the load into slot 4 has an older key to clear.
    EXPECT_EQ(0, tesk_load_bank_slot(image.data(), 2, 1));
    EXPECT_EQ(0, tesk_load_bank_slot(image.data(), 4, 1));
    EXPECT_EQ(0, g_tesk_spu_xfer_pending);
    // A bank's key is the four bytes after its magic. They are copied out because a byte buffer
    // promises no alignment for an int32_t.
    int32_t key = 0;
    std::memcpy(&key, image.data() + 4, sizeof key);
    EXPECT_EQ(0, g_tesk_bank_slot_keys[2]) << "a bank lies in one slot at a time";
    EXPECT_EQ(key, g_tesk_bank_slot_keys[4]);
    EXPECT_EQ(voice, spu_bytes(0x55100, voice.size()));
    for (size_t i = 0; i < bank.articulations.size(); ++i) {
        const TeskArticulation &a = g_tesk_articulation_slots[192 + i];
        // For the second articulation, 0x200 + 0x55100 = 0x55300.
        EXPECT_EQ(bank.articulations[i][0] + 0x55100, a.sample_addr) << i;
        EXPECT_EQ(bank.articulations[i][1] + 0x55100, a.loop_addr) << i;
        EXPECT_EQ(bank.articulations[i][2], a.adsr) << i;
        EXPECT_EQ(bank.articulations[i][3], a.pitch_misc) << i;
    }

    // This time the samples come back through the driver's own read. The start address has to be
    // set before it, and the buffer may be used only after the wait.
    Bytes back(voice.size());
    SpuSetTransferStartAddr(0x55100);
    tesk_spu_read(back.data(), static_cast<uint32_t>(back.size()));
    tesk_spu_wait();
    // A folder for each decode, so that neither works on the other's files.
    kesh::test::TempDir ours;
    kesh::test::TempDir theirs;
    const std::vector<int16_t> decoded = kesh::test::ffmpeg_adpcm_decode(ours.path(), back);
    // Two failed decodes would both be empty and compare equal.
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(kesh::test::ffmpeg_adpcm_decode(theirs.path(), voice), decoded);
}

// Upper slots count from slot 3, and a number that leads outside 0 to 5 falls back to slot 0:
// upper 2 is slot 5, while upper 3 would be 6 and becomes 0.
TEST_F(Banks, SlotNumbersPickTheirPlaces) {
    // The last three fields are where the bank must end up: its index in the key table, its first
    // articulation and its sample address.
    struct Case {
        int32_t slot;
        bool upper;
        unsigned slot_used;
        uint32_t first;
        uint32_t base;
    };
    const Case cases[] = {
        {0, false, 0, 128, 0x43100}, {1, false, 1, 144, 0x47900}, {5, false, 5, 208, 0x59900},
        {9, false, 0, 128, 0x43100}, {-1, false, 0, 128, 0x43100}, {0, true, 3, 176, 0x50900},
        {2, true, 5, 208, 0x59900},  {3, true, 0, 128, 0x43100},
    };
    TeskBankStream bank;
    const Bytes image = bank.bytes();
    for (const Case &c : cases) {
        // Runs the fixture's steps afresh so that a case can't pass on what the one before it
        // loaded. The order matches gtest's own calls, which set up before the test and tear down
        // after it.
        TearDown();
        SetUp();
        const int32_t result = c.upper ? tesk_load_upper_bank_slot(image.data(), c.slot, 1)
                                       : tesk_load_bank_slot(image.data(), c.slot, 1);
        const std::string row = std::to_string(c.slot) + (c.upper ? " upper" : "");
        EXPECT_EQ(0, result) << row;
        EXPECT_NE(0, g_tesk_bank_slot_keys[c.slot_used]) << row;
        EXPECT_EQ(bank.samples, spu_bytes(c.base, bank.samples.size())) << row;
        // The bank's second articulation is checked, which shows that the articulations run on
        // from the slot's first.
        EXPECT_EQ(bank.articulations[1][0] + c.base, g_tesk_articulation_slots[c.first + 1].sample_addr) << row;
    }
}

// A refusal has to come before anything is changed: after each case sound memory, articulations
// and slot keys are as they were, and the transfer state is -1.
TEST_F(Banks, ABankThatDoesNotFitIsRefusedWhole) {
    struct Case {
        const char *name;
        std::function<void(TeskBankStream &)> shape;
        std::function<int32_t(const uint8_t *)> load;
        bool line;  // a bad magic says nothing
    };
    auto slot4 = [](const uint8_t *b) { return tesk_load_bank_slot(b, 4, 1); };
    // The blocking upload's outcome is read from the transfer state, so that all three loaders
    // hand back -1 for a refused bank.
    auto whole = [](const uint8_t *b) {
        tesk_upload_bank_blocking(b, 1);
        return kesh_native_tesk_get_xfer_state_prepared();
    };
    // The stream state is reset before the first piece is offered.
    auto streamed = [](const uint8_t *b) {
        kesh_native_tesk_reset_xfer_state_prepared();
        return kesh_native_tesk_streaming_upload_prepared(b, 2048, 1);
    };
    // Each shape breaks one limit. A slot takes 16 articulations and 0x4800 sample bytes; two
    // articulations from 255 would end at 256; 0x7FF80 + 0x100 passes the end of sound memory at
    // 0x80000; eight articulations from 250 would end at 257.
    const Case cases[] = {
        {"17 articulations in a slot", [](TeskBankStream &s) { s.articulations.resize(17, {0, 0, 1, 1}); }, slot4, true},
        {"0x4808 sample bytes in a slot", [](TeskBankStream &s) { s.samples.resize(0x4808); }, slot4, true},
        {"a sample size past the image", [](TeskBankStream &s) { s.declared_sample_size = 0x1000; }, slot4, true},
        {"no magic", [](TeskBankStream &s) { s.magic = "KSET"; }, slot4, false},
        {"articulations past slot 255", [](TeskBankStream &s) { s.bank_id = 255; }, whole, true},
        {"samples below 0x1010", [](TeskBankStream &s) { s.spu_dest_addr = 0x1008; }, whole, true},
        {"samples past sound memory",
         [](TeskBankStream &s) {
             s.spu_dest_addr = 0x7FF80;
             s.samples.resize(0x100);
         },
         whole, true},
        {"a streamed bank from slot 250", [](TeskBankStream &s) { s.bank_id = 250; s.articulations.resize(8); }, streamed,
         true},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        TeskBankStream bank;
        c.shape(bank);
        // The image lies at the end of main memory, so that the driver knows where it ends.
        const Bytes bytes = bank.bytes();
        uint8_t *image = kesh_native_ram + sizeof kesh_native_ram - bytes.size();
        std::memcpy(image, bytes.data(), bytes.size());
        // From 0x1000 to the end of sound memory at 0x80000, so a stray write outside the bank's
        // own place is caught too.
        const Bytes before = spu_bytes(0x1000, 0x7F000);
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, c.load(image)) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(-1, g_tesk_spu_xfer_pending) << c.name;
        // The message must open the captured text. For the case without a line, the check is that
        // no such message stands there.
        EXPECT_EQ(c.line, err.find("[kesh-native] TESK bank") == 0) << c.name << ": " << err;
        // Compared inside EXPECT_TRUE so that a failure prints the case's name and not two copies
        // of 508 KB.
        EXPECT_TRUE(before == spu_bytes(0x1000, 0x7F000)) << c.name << ": sound memory is untouched";
        EXPECT_TRUE(slots_empty()) << c.name;
        EXPECT_TRUE(std::all_of(std::begin(g_tesk_bank_slot_keys), std::end(g_tesk_bank_slot_keys),
                                [](int32_t k) { return k == 0; }))
            << c.name;
        // The next image may be shorter and start later, which would leave part of this one in
        // main memory before it.
        std::memset(image, 0, bytes.size());
    }
}

// Each call returns how many sample bytes are still to come: 3048 after the first piece, 1000
// after the second and 0 after the last, where the stream disarms itself.
TEST_F(Banks, AStreamedBankCountsDownItsMissingSamplesAndDisarms) {
    TeskBankStream bank;
    bank.spu_dest_addr = 0x30000;
    bank.bank_id = 40;
    // Not a multiple of the piece size, so the last piece is a short one of 1000 bytes.
    bank.samples = kesh::test::random_bytes(5000, 9);
    kesh_native_tesk_reset_xfer_state_prepared();
    std::vector<int32_t> results;
    for (const Bytes &piece : bank.pieces(2048)) {
        results.push_back(kesh_native_tesk_streaming_upload_prepared(piece.data(), static_cast<uint32_t>(piece.size()), 1));
    }
    // The first piece: the header, two articulations and 1,952 sample bytes.
    EXPECT_EQ(std::vector<int32_t>({5000 - 1952, 5000 - 1952 - 2048, 0}), results);
    EXPECT_EQ(0u, g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed);
    EXPECT_EQ(bank.samples, spu_bytes(0x30000, bank.samples.size()));
    // The bank's articulations start at its id, 40, so its second one is number 41.
    EXPECT_EQ(0x30000u + 0x20, g_tesk_articulation_slots[41].sample_addr);
    const Bytes late = bank.pieces(2048).back();
    EXPECT_EQ(0, kesh_native_tesk_streaming_upload_prepared(late.data(), static_cast<uint32_t>(late.size()), 1))
        << "a piece after the end";
    EXPECT_EQ(bank.samples, spu_bytes(0x30000, bank.samples.size()));
}

TEST_F(Banks, AnEffectBankWithoutTheMagicKeepsThePreviousOne) {
    // Registration keeps pointers into this buffer, as the checks below show, so a bank has to
    // stay in place for as long as the driver uses it.
    const Bytes good = kesh::test::TeskEffectBank{}.bytes();
    Bytes bad = good;
    bad[0] = 'X';
    EXPECT_EQ(0, tesk_register_bank(good.data()));
    // The three regions follow a 16-byte header: the first takes 1536 bytes and the second 768,
    // which puts the third at 2304.
    EXPECT_EQ(good.data() + 16, reinterpret_cast<const uint8_t *>(g_tesk_bank_prog_base));
    EXPECT_EQ(good.data() + 16 + 1536, reinterpret_cast<const uint8_t *>(g_tesk_bank_region_b));
    EXPECT_EQ(good.data() + 16 + 2304, g_tesk_bank_region_c);
    EXPECT_NE(0, tesk_register_bank(bad.data()));
    EXPECT_EQ(good.data() + 16, reinterpret_cast<const uint8_t *>(g_tesk_bank_prog_base));
}

}  // namespace
}  // namespace sound_commands_test
