/*
 * Builds disc movies from flat coloured pictures and encoded tones, which become sectors and then
 * one dump, has ffmpeg write the HD movies, and wraps three sound chunks in a PSB archive.
 * Pictures and tones are computed from the frame number, so the same request gives the same
 * content and a test can work out a picture's colour again. The dump makers only return bytes;
 * separate calls place them below a disc root.
 */
#include "tests/support/movie_fixtures.h"

#include <cmath>
#include <set>
#include <vector>

#include "tests/support/psb_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/str_movie.h"
#include "tests/support/synthetic_disc.h"

namespace kesh::test {
namespace {

constexpr size_t kSoundFrameSamples = 2940;

// A tone that stays clear of zero: a sine on an offset, so a device's silence is never mistaken for it.
std::vector<int16_t> tone(uint32_t frame, uint32_t channel) {
    std::vector<int16_t> pcm(kSoundFrameSamples);
    // Each frame and channel has its own step, so a swapped channel or frame shows: frame 0 has
    // 0.030 and 0.037, frame 1 has 0.041 and 0.048.
    const double step = 0.03 + 0.011 * frame + 0.007 * channel;
    for (size_t i = 0; i < pcm.size(); ++i) {
        // The samples stay between 3000 and 9000, which also fits int16_t.
        pcm[i] = static_cast<int16_t>(6000 + 3000 * std::sin(step * static_cast<double>(i + frame * pcm.size())));
    }
    return pcm;
}

}  // namespace

Rgb disc_movie_colour(uint32_t frame) {
    // The remainder is taken before the sum, so no component overflows a byte or comes near black:
    // red is 40 to 239, green 41 to 200, blue 90 to 239. Frame 6 gives 62, 62, 96.
    return {static_cast<uint8_t>(40 + 37 * frame % 200), static_cast<uint8_t>(200 - 23 * frame % 160),
            static_cast<uint8_t>(90 + 51 * frame % 150)};
}

Bytes disc_movie_dump(const DiscMovieSpec &spec) {
    StrMovie movie;
    for (uint32_t f = 0; f < spec.frames; ++f) {
        movie.colours.push_back(disc_movie_colour(f));
    }
    for (uint32_t f = 0; f < spec.sound_frames && f < spec.frames; ++f) {
        movie.sound.emplace_back(adpcm_encode(tone(f, 0), 2), adpcm_encode(tone(f, 1), 3));
    }
    std::vector<Bytes> sectors = str_movie_sectors(movie);
    // A cut at or past the end must be ignored, because resize would then add empty sectors.
    if (spec.cut_sectors != 0 && spec.cut_sectors < sectors.size()) {
        sectors.resize(spec.cut_sectors);
    }
    return str_dump(sectors, StrLayout::Raw2352);
}

void write_disc_movie(const std::filesystem::path &disc_root, uint32_t index, const Bytes &dump) {
    SyntheticDisc(disc_root).whole(kFirstMovieResource + static_cast<int32_t>(index), dump);
}

Bytes field_movie_dump(uint16_t width, uint16_t height, uint32_t frames, bool sound) {
    StrMovie movie{width, height, {}, {}};
    for (uint32_t f = 0; f < frames; ++f) {
        movie.colours.push_back(disc_movie_colour(f));
    }
    if (sound) {
        // One entry in the sound list, so only the first picture gets a sound frame however many
        // pictures follow.
        movie.sound.emplace_back(adpcm_encode(tone(0, 0), 2), adpcm_encode(tone(0, 1), 3));
    }
    return str_dump(str_movie_sectors(movie), StrLayout::Raw2352);
}

void write_movie_resource(const std::filesystem::path &disc_root, int32_t resource, const Bytes &dump) {
    SyntheticDisc(disc_root).whole(resource, dump);
}

bool write_hd_movie(const std::filesystem::path &file, uint32_t frames, bool silent, uint32_t width,
                    uint32_t height) {
    std::filesystem::create_directories(file.parent_path());
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> args = {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=size=" + size + ":rate=30"};
    if (!silent) {
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
    }
    // The test pattern has no end of its own; the frame count is what stops ffmpeg.
    args.insert(args.end(), {"-frames:v", std::to_string(frames), "-c:v", "ffv1"});
    if (!silent) {
        // The sine is endless too, so -shortest ends it with the pictures.
        args.insert(args.end(), {"-c:a", "pcm_s16le", "-shortest"});
    }
    // The container is named because the path has no extension from which ffmpeg could tell it.
    args.insert(args.end(), {"-f", "matroska", file.string()});
    const ProgramResult r = run_program("/usr/bin/ffmpeg", args);
    return r.exited && r.exit_status == 0;
}

Bytes wma_format(uint16_t channels, uint32_t rate, uint16_t tag, size_t extra) {
    constexpr uint32_t kBytesPerSecond = 16000;  // 128 kbit/s
    ByteWriter w;
    // The block size follows the channels: 2230 bytes for stereo, 1115 for mono.
    w.u16le(tag).u16le(channels).u32le(rate).u32le(kBytesPerSecond).u16le(static_cast<uint16_t>(2230 * channels / 2));
    w.u16le(16).u16le(0);
    Bytes out = w.take();
    out.resize(out.size() + extra, 0);
    return out;
}

Bytes music_sound_archive(const MusicSoundSpec &spec) {
    // A set, so a chunk renamed to a name already listed enters the name table once.
    const std::set<std::string> names = {"archData", "channelList", "music_voice", "voice",
                                         spec.fmt_name,  spec.dpds_name, spec.data_name};
    PsbWriter writer(std::vector<std::string>(names.begin(), names.end()));
    std::vector<std::pair<std::string, Bytes>> members;
    const std::pair<const std::string *, const Bytes *> chunks[] = {
        {&spec.fmt_name, &spec.fmt}, {&spec.dpds_name, &spec.dpds}, {&spec.data_name, &spec.data}};
    for (const auto &[name, bytes] : chunks) {
        members.emplace_back(*name, psb_chunk_ref(writer.add_chunk(*bytes)));
    }
    // Built from the innermost object outwards, as each parent takes its children's finished
    // bytes.
    const Bytes arch = writer.object(members);
    const Bytes channel = writer.object({{"archData", arch}});
    const Bytes voice = writer.object({{"channelList", psb_list({channel})}});
    return writer.build(writer.object({{"voice", writer.object({{"music_voice", voice}})}}));
}

}  // namespace kesh::test
