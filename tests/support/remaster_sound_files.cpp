/*
 * Builds sound archives from recordings, and reads wave files back into the same kind of
 * recording. A format record and its samples go into the archive as two separate chunks, which the
 * entry's "fmt" and "data" members refer to. Music and effects share the nesting of voice, channel
 * list and archData, but music marks its loop with two numbers and effects with a string. The
 * writer takes its names when it is made, so each builder gathers them first.
 */
#include "tests/support/remaster_sound_files.h"

#include <set>
#include <stdexcept>

#include "tests/support/psb_writer.h"

namespace kesh::test {

namespace {

// The standard coefficient pairs of Microsoft ADPCM. A block picks its pair by index, so the order
// matters as much as the values.
constexpr int16_t kStandardPairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// The set has already sorted the names and dropped duplicates; this only copies them out.
std::vector<std::string> sorted(std::set<std::string> names) { return {names.begin(), names.end()}; }

Bytes arch_data(const PsbWriter &writer, const std::vector<std::pair<std::string, Bytes>> &members) {
    const Bytes arch = writer.object(members);
    return writer.object({{"channelList", psb_list({writer.object({{"archData", arch}})})}});
}

}  // namespace

// The fields take 16 bytes and the tail follows directly, so a tail must bring its own size field.
// An empty one gives a plain 16-byte record.
Bytes WaveFormatRecord::bytes() const {
    ByteWriter w;
    w.u16le(tag).u16le(channels).u32le(rate).u32le(rate * align).u16le(align).u16le(bits);
    w.bytes(adpcm_tail);
    return w.take();
}

WaveFormatRecord ms_adpcm_format(uint16_t channels, uint32_t rate, uint16_t align, uint16_t block_frames) {
    ByteWriter tail;
    // The 32 is the size of what follows it: 2 bytes for the frames, 2 for the count of pairs and
    // 7 * 4 for the pairs.
    tail.u16le(32).u16le(block_frames).u16le(7);
    for (const auto &pair : kStandardPairs) {
        tail.u16le(static_cast<uint16_t>(pair[0])).u16le(static_cast<uint16_t>(pair[1]));
    }
    return WaveFormatRecord{2, channels, rate, align, 4, tail.take()};
}

Bytes music_archive(const MusicRecording &r) {
    PsbWriter writer(sorted({"archData", "channelList", "data", "fmt", "loop", "music_voice", "voice"}));
    std::vector<std::pair<std::string, Bytes>> members = {
        {"data", psb_chunk_ref(writer.add_chunk(r.data))},
        {"fmt", psb_chunk_ref(writer.add_chunk(r.format.bytes()))},
    };
    // Without a loop the member is left out altogether, though its name stays in the writer's
    // list.
    if (r.loop) {
        members.emplace_back("loop", psb_list({psb_int(r.loop->first, 8), psb_int(r.loop->second, 8)}));
    }
    const Bytes voice = arch_data(writer, members);
    return writer.build(writer.object({{"voice", writer.object({{"music_voice", voice}})}}));
}

EffectRecording pcm_effect(const std::vector<int16_t> &samples, uint16_t channels, uint32_t rate, bool loops) {
    ByteWriter w;
    for (int16_t s : samples) w.u16le(static_cast<uint16_t>(s));
    // One frame is two bytes per channel, so stereo gives an align of 4. The samples are written
    // in the order given, so stereo ones must come interleaved.
    return EffectRecording{WaveFormatRecord{1, channels, rate, static_cast<uint16_t>(2 * channels), 16, {}}, w.take(),
                           loops};
}

Bytes effect_archive(const std::map<std::string, EffectRecording> &entries) {
    std::set<std::string> names = {"archData", "channelList", "data", "fmt", "loopstr", "voice"};
    // Entry names are keys of the "voice" object, so the writer needs them beside the fixed ones.
    for (const auto &[name, e] : entries) names.insert(name);
    PsbWriter writer(sorted(names));
    // Added once and referred to by each entry that loops.
    const uint64_t all = writer.add_string("all");
    std::vector<std::pair<std::string, Bytes>> voice;
    for (const auto &[name, e] : entries) {
        std::vector<std::pair<std::string, Bytes>> members = {
            {"data", psb_chunk_ref(writer.add_chunk(e.data))},
            {"fmt", psb_chunk_ref(writer.add_chunk(e.format.bytes()))},
        };
        if (e.loops) {
            members.emplace_back("loopstr", psb_string_ref(all));
        }
        voice.emplace_back(name, arch_data(writer, members));
    }
    return writer.build(writer.object({{"voice", writer.object(voice)}}));
}

WaveFile read_wave_file(const std::filesystem::path &file) {
    const Bytes b = read_file(file);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
        throw std::runtime_error("not a wave file: " + file.string());
    }
    WaveFile wave;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string tag(b.begin() + static_cast<ptrdiff_t>(at), b.begin() + static_cast<ptrdiff_t>(at) + 4);
        const uint32_t size = read_u32le(b.data() + at + 4);
        // A chunk that claims more than the file holds is cut at its end: 100 bytes claimed with
        // 40 left gives 40.
        const size_t end = std::min(b.size(), at + 8 + size);
        const Bytes chunk(b.begin() + static_cast<ptrdiff_t>(at) + 8, b.begin() + static_cast<ptrdiff_t>(end));
        if (tag == "fmt ") wave.format = chunk;
        if (tag == "data") wave.data = chunk;
        // Chunks are padded to an even length and the size does not count the pad: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return wave;
}

EffectRecording effect_of_wave(const WaveFile &wave) {
    EffectRecording e;
    e.data = wave.data;
    // The record as the file has it: the format's own fields, then everything from byte 16 on.
    const Bytes &f = wave.format;
    // The format must hold at least 16 bytes. Bytes 8 to 11, the byte rate, are passed over
    // because bytes() works it out again from rate and align.
    e.format = WaveFormatRecord{read_u16le(f.data()), read_u16le(f.data() + 2), read_u32le(f.data() + 4),
                                read_u16le(f.data() + 12), read_u16le(f.data() + 14),
                                Bytes(f.begin() + 16, f.end())};
    return e;
}

}  // namespace kesh::test
