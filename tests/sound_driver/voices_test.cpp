// The voice flush: allocation, stealing, static channels, muting, the key-off flush and the driver's
// requests, as the fake sound processor sees their commits.
#include <functional>
#include <string>
#include <vector>

#include "game/src/main/audio/tesk_voices.h"
#include "psrt/spu.h"
#include "tests/sound_driver/driver_fixture.h"

namespace sound_driver_test {
namespace {

using kesh::test::SpuRegisterWrite;

constexpr uint32_t bit(uint32_t n) { return 1u << n; }

// Song channel i of the current song with a note waiting for its key-on, every register group to write.
void waiting_note(uint32_t i) {
    TeskSongState &song = g_tesk_seq_master_state;
    // Three masks together make a note that waits: the channel is active, its note is on and its
    // key-on is pending. The last one is what sends the flush looking for a voice; a later test
    // sets just the first two and expects no voice to be taken.
    song.masks.active_mask |= bit(i);
    song.note_on_mask |= bit(i);
    song.masks.key_on_mask |= bit(i);
    TeskChannelState &c = g_tesk_seq_channels[i];
    c.update_flags = 0x1FFFF;
    c.volume = 0x7F00;
    c.expression = 0x7F0000;
    c.pan = 0x8000;
    // Pitch and sample address depend on the channel, so a test can tell whose values reached a
    // voice: channel 3 gives 0x1003 and 0x2300.
    c.pitch = 0x1000 + static_cast<int32_t>(i);
    c.spu_sample_addr = 0x2000 + 0x100 * static_cast<int32_t>(i);
}

// What the flush left: each listed channel's voice, the keyed-on voices, the song's result flags.
struct Outcome {
    std::vector<std::pair<uint32_t, uint32_t>> voices;  // channel, voice
    uint32_t key_on;
    uint32_t song_flags;
};

// One row of the table. set_up runs on a freshly set up driver with all envelopes at 0, so it
// states only what differs from that; the name labels a failure through SCOPED_TRACE.
struct AllocationCase {
    const char *name;
    std::function<void(kesh::test::FakeSoundProcessor &)> set_up;
    Outcome outcome;
};

// Joins a voice mask that the hardware splits over two 16-bit registers, voices 0-15 at `low` and
// the rest at `low + 2`: voice 17 arrives as 0x0002 in the high half and comes back as 0x20000.
// The first write counts, since a key-on is followed by a write of 0 that would hide it. A
// register without writes reads as 0.
uint32_t committed_mask(const kesh::test::FakeSoundProcessor &spu, unsigned low) {
    const std::vector<uint16_t> low_writes = spu.writes_to(low);
    const std::vector<uint16_t> high_writes = spu.writes_to(low + 2);
    const uint32_t l = low_writes.empty() ? 0 : low_writes.front();
    const uint32_t h = high_writes.empty() ? 0 : high_writes.front();
    return l | h << 16;
}

TEST_F(Driver, VoiceAllocationCases) {
    const std::vector<AllocationCase> cases = {
        // Voices 12-23 belong to active effects, so that voices 0-11 are all a song may take.
        {"the quietest busy voice is stolen, the lower of a tie",
         [](kesh::test::FakeSoundProcessor &spu) {
             g_tesk_sfx_control.active_mask = 0xFFF000;
             g_tesk_xa_tracker.voice_mask = 0x0C00;  // the stream's silent pair is never taken either
             // Voices 10 and 11 have the lowest level but are the stream's. Of the others, 1 and 2
             // tie at 300, so voice 1 must go.
             const uint16_t levels[12] = {900, 300, 300, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 0, 0};
             for (unsigned v = 0; v < 12; ++v) {
                 spu.set_envelope(v, levels[v]);
             }
             g_tesk_seq_channels[5].voice = 1;  // the channel that loses it
             waiting_note(0);
         },
         {{{0, 1}, {5, kTeskNoVoice}}, bit(1), TeskSongState::kVoiceStolen}},
        {"with the effect voices free, the search finds voice 12 before stealing",
         [](kesh::test::FakeSoundProcessor &spu) {
             // Voices 12 and up keep the level 0 set before each case, which makes them free; the
             // song flags stay 0 because nothing is stolen.
             for (unsigned v = 0; v < 12; ++v) {
                 spu.set_envelope(v, 900);
             }
             waiting_note(0);
         },
         {{{0, 12}}, bit(12), 0}},
        {"a voice at 0x7FFF is never stolen: every candidate there leaves the note unheard",
         [](kesh::test::FakeSoundProcessor &spu) { spu.set_envelopes(0x7FFF); waiting_note(3); },
         {{{3, kTeskNoVoice}}, 0, TeskSongState::kVoiceStolen | TeskSongState::kNoVoice}},
        {"the dynamic range starts at the song's base, its low channels at voice 0",
         [](kesh::test::FakeSoundProcessor &) {
             g_tesk_seq_master_state.voice_alloc_base = 4;
             // Channel 0 searches from voice 0 although the base is 4. Channels 1 and 2 start at
             // 4, and the second gets 5 because the first took voice 4 in the same flush.
             g_tesk_seq_master_state.masks.voice_alloc_low_mask = bit(0);
             waiting_note(0);
             waiting_note(1);
             waiting_note(2);
         },
         {{{0, 0}, {1, 4}, {2, 5}}, bit(0) | bit(4) | bit(5), 0}},
        {"a base past the voices is held at 24: no voice, nothing read beyond the table",
         [](kesh::test::FakeSoundProcessor &) {
             g_tesk_seq_master_state.voice_alloc_base = 200;
             waiting_note(1);
         },
         {{{1, kTeskNoVoice}}, 0, TeskSongState::kVoiceStolen | TeskSongState::kNoVoice}},
        {"a negative base starts at voice 0",
         [](kesh::test::FakeSoundProcessor &) {
             g_tesk_seq_master_state.voice_alloc_base = -7;
             waiting_note(1);
         },
         {{{1, 0}}, bit(0), 0}},
        {"a static channel plays on its own voice",
         [](kesh::test::FakeSoundProcessor &) {
             g_tesk_seq_master_state.masks.static_voice_mask = bit(9);
             waiting_note(9);
         },
         {{{9, 9}}, bit(9), 0}},
        {"a static channel whose voice an effect holds drops its key-on",
         [](kesh::test::FakeSoundProcessor &) {
             // Effect channels count from voice 12, so effect channel 2 is voice 14, the very
             // voice static channel 14 needs. The note is dropped without a search, hence neither
             // song flag.
             g_tesk_sfx_control.active_mask = bit(14);  // effect channel 2
             g_tesk_seq_master_state.masks.static_voice_mask = bit(14);
             waiting_note(14);
         },
         {{{14, kTeskNoVoice}}, 0, 0}},
        {"a static channel above the voices takes a voice like the others",
         [](kesh::test::FakeSoundProcessor &) {
             // There is no voice 26 for this channel to own, so it joins the dynamic search, which
             // begins at base 2.
             g_tesk_seq_master_state.masks.static_voice_mask = bit(26);
             g_tesk_seq_master_state.voice_alloc_base = 2;
             waiting_note(26);
         },
         {{{26, 2}}, bit(2), 0}},
    };
    for (const AllocationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each row, as all rows run inside one test; otherwise
        // voices and flags of one case would leak into the next.
        TearDown();
        SetUp();
        spu->set_envelopes(0);
        c.set_up(*spu);
        committed([] { tesk_flush_voice_updates(); });
        for (const auto &[channel, voice] : c.outcome.voices) {
            EXPECT_EQ(voice, g_tesk_seq_channels[channel].voice) << "channel " << channel;
        }
        EXPECT_EQ(c.outcome.key_on, committed_mask(*spu, SPU_REG_KEY_ON));
        EXPECT_EQ(c.outcome.song_flags, g_tesk_seq_master_state.flags);
        EXPECT_EQ(0u, g_tesk_seq_master_state.masks.key_on_mask) << "every waiting key-on is served or dropped";
        for (const SpuRegisterWrite &w : spu->writes()) {
            // Each voice has 16 bytes of registers from offset 0, so offset / 16 is the voice:
            // 0x14 belongs to voice 1. Where a voice is keyed on, no other voice may be written.
            if (w.offset < SPU_REG_MAIN_VOL && c.outcome.key_on != 0) {
                EXPECT_NE(0u, c.outcome.key_on & bit(w.offset / 16)) << "a write to voice " << w.offset / 16;
            }
            // A channel number used as a voice number would land here: 26 * 16 = 0x1A0, the start
            // of this range. SPUCNT lies inside it but is a register the driver may write itself.
            EXPECT_FALSE(w.offset >= 0x1A0 && w.offset < 0x1B0 && w.offset != SPU_REG_SPUCNT)
                << "a global register written as a voice's: 0x" << std::hex << w.offset;
        }
        // A keyed-on voice must also name this song as its owner.
        for (uint32_t v = 0; v < kTeskVoiceCount; ++v) {
            if ((c.outcome.key_on & bit(v)) != 0) {
                EXPECT_EQ(&g_tesk_seq_master_state, g_tesk_voice_owners[v]) << "voice " << v;
            }
        }
    }
}

TEST_F(Driver, ANewNoteIsWrittenWholeAndKeyedOnLast) {
    spu->set_envelopes(0);
    waiting_note(3);
    // The song's reverb mask is by channel and the effects' by voice. Channel 3 plays on voice 0,
    // so the committed mask has bit 0 from the song and bit 13 unchanged from the effects.
    g_tesk_seq_master_state.reverb_mask = bit(3);
    g_tesk_sfx_control.reverb_mask = bit(13);
    committed([] { tesk_flush_voice_updates(); });

    const uint32_t voice = g_tesk_seq_channels[3].voice;
    ASSERT_EQ(0u, voice);
    const std::vector<SpuRegisterWrite> &writes = spu->writes();
    ASSERT_GE(writes.size(), 2u);
    // The key-on comes after every other register, so the voice starts with its new values, and is
    // then released with a 0.
    EXPECT_EQ((SpuRegisterWrite{SPU_REG_KEY_ON, 1}), writes[writes.size() - 2]);
    EXPECT_EQ((SpuRegisterWrite{SPU_REG_KEY_ON, 0}), writes.back());
    // The register counts in units of 8 bytes: 0x2300 becomes 0x0460. Comparing the whole vector
    // also proves that it was written exactly once.
    EXPECT_EQ(std::vector<uint16_t>({0x2300 >> 3}), spu->writes_to(6)) << "the start address";
    EXPECT_EQ(std::vector<uint16_t>({0x1003}), spu->writes_to(4)) << "the pitch";
    // The reset's reverb depth request and the masks the new voice asked for.
    EXPECT_EQ(std::vector<uint16_t>({0x3FFF}), spu->writes_to(SPU_REG_REV_VOL + 2));
    EXPECT_EQ(bit(0) | bit(13), committed_mask(*spu, SPU_REG_REV_MODE));
    EXPECT_EQ(0u, g_tesk_driver_flags.update_flags);
    EXPECT_EQ(bit(0) | bit(13), g_tesk_effect_voice_masks[0]);
}

TEST_F(Driver, AMutedChannelGetsItsVoiceAndKeyOnWithBothVolumesZero) {
    // Voice 0's left and right volumes start non-zero, so the zeros found at the end must have
    // been written by the flush.
    Psrt_SpuWrite(0, 0x1234);
    Psrt_SpuWrite(2, 0x1234);
    spu->set_envelopes(0);
    waiting_note(0);
    g_tesk_muted_channel_mask = bit(0);
    committed([] { tesk_flush_voice_updates(); });
    EXPECT_EQ(0u, g_tesk_seq_channels[0].voice);
    EXPECT_EQ(bit(0), committed_mask(*spu, SPU_REG_KEY_ON));
    EXPECT_EQ(0, spu->reg(0));
    EXPECT_EQ(0, spu->reg(2));
}

TEST_F(Driver, WithoutAWaitingKeyOnTheTableIsNotRefreshedAndNoVoiceTaken) {
    // A marker that the fake processor does not report: its envelopes are 0, so a refresh of the
    // table would replace 0x1111.
    for (TeskVoiceAllocation &entry : g_tesk_voice_allocations) {
        entry.envelope_level = 0x1111;
    }
    spu->set_envelopes(0);
    TeskSongState &song = g_tesk_seq_master_state;
    // Active and sounding, but with no bit in key_on_mask.
    song.masks.active_mask = song.note_on_mask = bit(2);
    g_tesk_seq_channels[2].update_flags = TeskVoiceUpdate::kPitch;
    g_tesk_seq_channels[2].pitch = 0x0800;
    committed([] { tesk_flush_voice_updates(); });
    for (const TeskVoiceAllocation &entry : g_tesk_voice_allocations) {
        EXPECT_EQ(0x1111, entry.envelope_level);
    }
    EXPECT_EQ(kTeskNoVoice, g_tesk_seq_channels[2].voice);
    EXPECT_EQ(0u, committed_mask(*spu, SPU_REG_KEY_ON));
    EXPECT_TRUE(spu->writes_to(4).empty()) << "a channel without a voice writes nothing";
}

TEST_F(Driver, KeyOffsLeaveTheEffectAndStreamVoicesAlone) {
    TeskSongState &song = g_tesk_seq_master_state;
    // Four key-offs are requested and one may pass: channel 0 on voice 3. The others point at an
    // effect's voice, a stream voice and no voice at all.
    g_tesk_seq_channels[0].voice = 3;
    g_tesk_seq_channels[1].voice = 14;  // effect channel 2's voice
    g_tesk_seq_channels[2].voice = 20;  // the stream's
    g_tesk_seq_channels[4].voice = kTeskNoVoice;
    song.key_off_mask = bit(0) | bit(1) | bit(2) | bit(4);
    // Being a low channel gives channel 1 no claim on voice 14 while the effect is active.
    song.masks.voice_alloc_low_mask = bit(1);
    g_tesk_sfx_control.active_mask = bit(14);
    // The effects' mask is already by voice, so bit 17 is committed as it stands.
    g_tesk_sfx_control.key_off_mask = bit(17);
    g_tesk_xa_tracker.voice_mask = bit(20) | bit(21);
    committed([] { tesk_flush_voice_key_offs(); });
    EXPECT_EQ(bit(3) | bit(17), committed_mask(*spu, SPU_REG_KEY_OFF));
    // The requests are cleared even where the key-off was held back, so they cannot strike a later
    // owner of the voice.
    EXPECT_EQ(0u, song.key_off_mask);
    EXPECT_EQ(0u, g_tesk_sfx_control.key_off_mask);

    spu->clear_writes();
    committed([] { tesk_flush_voice_key_offs(); });
    EXPECT_TRUE(spu->writes().empty()) << "nothing to key off writes nothing";
}

}  // namespace
}  // namespace sound_driver_test
