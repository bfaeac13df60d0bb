// Disc movie conversion: every dump layout to the same raw video, the refusals, and the sound decoded
// like an independent model and like ffmpeg's decoder of the same ADPCM.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/core/crash_report.h"
#include "src/movie/disc_movie.h"
#include "tests/support/adpcm_peers.h"
#include "tests/support/bytes.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/run_program.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/str_movie.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using DiscMovie = MovieLeakTest;
using Sectors = std::vector<Bytes>;

// Size of every sector in the prepared video file, whatever sector size the source dump had; the 8
// video sectors of the layout test therefore make 18,816 bytes.
constexpr size_t kRawSector = 2352;

// Random blocks with their flags cleared; `head` picks each block's shift-and-filter byte from a random one.
Bytes adpcm_blocks(size_t count, uint64_t seed, const std::function<uint8_t(uint8_t)> &head) {
    // A block is 16 bytes: the shift-and-filter byte, the flag byte and 14 bytes of samples at two
    // to a byte, so 28 samples. The same seed gives the same blocks, so a failure can be repeated.
    Bytes b = random_bytes(count * 16, seed);
    for (size_t i = 0; i < count; ++i) {
        b[i * 16] = head(b[i * 16]);
        b[i * 16 + 1] = 0;
    }
    return b;
}

// Leaves the random first byte as it is, so shifts and filters beyond the ones an encoder would
// normally write reach the decoder too.
Bytes any_head(size_t count, uint64_t seed) {
    return adpcm_blocks(count, seed, [](uint8_t v) { return v; });
}

// `step` is the first sine's angle per sample in radians. The two sines together peak at 13,000 at
// most, so the cast to 16 bits can't overflow.
std::vector<int16_t> tone(size_t samples, double step) {
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i);
        pcm[i] = static_cast<int16_t>(9000 * std::sin(t * step) + 4000 * std::sin(t * 0.31));
    }
    return pcm;
}

// One conversion's outcome. The files behind `movie` belong to the test, which has to pass it to
// kesh_movie_cleanup_source once it has read them.
struct Prepared {
    int result;
    std::string err;
    KeshPreparedMovie movie;
};

// The movie starts out zeroed, so its path and sound stream can be checked, and cleanup called,
// after a failed conversion as well.
Prepared prepare(const std::filesystem::path &dump) {
    Prepared p{};
    testing::internal::CaptureStderr();
    p.result = kesh_movie_prepare_file(dump.c_str(), &p.movie);
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

// Both channels of the prepared PCM.
std::pair<std::vector<int16_t>, std::vector<int16_t>> read_pcm(FILE *pcm) {
    std::pair<std::vector<int16_t>, std::vector<int16_t>> out;
    int16_t pair[2];
    // Samples lie interleaved, left then right. Reading starts where the stream stands and doesn't
    // rewind, so a second call on the same stream would find nothing. An incomplete last pair is
    // dropped.
    while (std::fread(pair, sizeof pair[0], 2, pcm) == 2) {
        out.first.push_back(pair[0]);
        out.second.push_back(pair[1]);
    }
    return out;
}

// The movie decoder's model: the sound processor's with the movie's steps.
std::vector<int16_t> model_decode(const TempDir &dir, const Bytes &blocks) {
    // The file stays in the folder after the call and the next call overwrites it; the ffmpeg test
    // relies on finding there the blocks of the channel just decoded.
    write_file(dir / "blocks.bin", blocks);
    return AdpcmModel(source_dir() / "tests/movie/movie_adpcm_model.py").decode(dir / "blocks.bin");
}

// A movie whose sound halves are the given blocks, cut into sectors of `per_sector` bytes.
StrMovie movie_with_sound(const Bytes &left, const Bytes &right, size_t per_sector) {
    // Both halves must have the same length, because `right` is cut at offsets worked out from
    // `left`. There is one flat picture for each sound frame: 4,800 bytes cut at 1,680 give three
    // frames, the last with 1,440 bytes.
    StrMovie m;
    m.width = 32;
    m.height = 16;
    for (size_t at = 0; at < left.size(); at += per_sector) {
        const size_t n = std::min(per_sector, left.size() - at);
        m.colours.push_back({10, 20, 30});
        m.sound.emplace_back(Bytes(left.begin() + static_cast<long>(at), left.begin() + static_cast<long>(at + n)),
                             Bytes(right.begin() + static_cast<long>(at), right.begin() + static_cast<long>(at + n)));
    }
    return m;
}

TEST_F(DiscMovie, EveryLayoutConvertsToTheSameRawVideo) {
    TempDir dir;
    StrMovie movie;
    movie.colours = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {128, 128, 128}};
    // Pitch and filter differ between the channels, and the pitch also changes from frame to
    // frame, so swapped halves or frames out of order would change the decoded sound.
    for (size_t f = 0; f < movie.colours.size(); ++f) {
        // 1,680 bytes a half: a whole fifteenth of a second.
        movie.sound.emplace_back(adpcm_encode(tone(2940, 0.05 + 0.01 * f), 2),
                                 adpcm_encode(tone(2940, 0.07 + 0.01 * f), 3));
    }
    const Sectors sectors = str_movie_sectors(movie);
    Bytes first_raw;
    // The same sectors are wrapped in each layout in turn. Only the sector size in the report may
    // differ from one pass to the next.
    for (const StrLayoutInfo &layout : kStrLayouts) {
        SCOPED_TRACE(layout.name);
        write_file(dir / "movie.str", str_dump(sectors, layout.layout));
        Prepared p = prepare(dir / "movie.str");
        ASSERT_EQ(0, p.result) << p.err;
        EXPECT_EQ("[kesh-native] Prepared KesH STR: " + std::to_string(layout.sector_bytes) +
                      "-byte source sectors, 8 video sectors, 4 TESK stereo frames.\n",
                  p.err);
        EXPECT_EQ(8u, p.movie.video_sector_count);
        EXPECT_EQ(4u, p.movie.audio_frame_count);
        EXPECT_EQ(320u, p.movie.width);
        EXPECT_EQ(240u, p.movie.height);
        ASSERT_NE(nullptr, p.movie.audio_pcm);
        // 1,680 bytes are 105 blocks of 28 samples, so 2,940 samples for each channel in a frame
        // and 11,760 over the four frames.
        EXPECT_EQ(4u * 2940, read_pcm(p.movie.audio_pcm).first.size());
        const Bytes raw = read_file(p.movie.video_path);
        ASSERT_EQ(8 * kRawSector, raw.size());
        // The first layout's video becomes the reference for the later ones. Its own content is
        // checked separately after the loop, since here it is only compared with itself.
        if (first_raw.empty()) {
            first_raw = raw;
        }
        EXPECT_TRUE(raw == first_raw) << "differs from the " << kStrLayouts[0].name << " layout's";
        // Copied before the cleanup, which empties the path inside the movie.
        const std::string video_path = p.movie.video_path;
        kesh_movie_cleanup_source(&p.movie);
        EXPECT_FALSE(std::filesystem::exists(video_path));
    }
    // Each raw sector: sync, a mode 2 header at 00:00:00, the subheader of a real-time video sector twice,
    // the user data as it was, and zero to the end.
    ByteWriter expected;
    // The lengths are passed explicitly because the literals contain zero bytes. The parts add up
    // to one raw sector: 12 bytes of sync, 4 of header, 8 of subheader, 2,048 of user data and 280
    // of zeros make 2,352.
    expected.u8(0).fill(10, 0xFF).u8(0).bytes("\0\0\0\x02", 4).bytes("\0\0\x42\0\0\0\x42\0", 8);
    expected.bytes(sectors[0]).fill(280);
    EXPECT_TRUE(Bytes(first_raw.begin(), first_raw.begin() + kRawSector) == expected.data());
}

TEST_F(DiscMovie, OddAndBadDumps) {
    TempDir dir;
    const std::string path = (dir / "movie.str").string();
    // 56 samples are two blocks, 32 bytes: enough to drop one block from a half and still leave
    // valid sound.
    const Bytes half = adpcm_encode(tone(56, 0.1), 1);
    auto video = [](uint32_t frame) {
        // A flat 16x16 picture fits in one sector, which is why the cases below count a single
        // video sector and patch only `one[0]`.
        return str_video_sectors(frame, 16, 16, mdec_flat_frame(16, 16, {1, 2, 3}));
    };
    auto sound = [&](uint32_t frame, uint16_t channel) {
        return tesk_sound_sector({.frame = frame, .channel = channel, .adpcm = half});
    };
    // Takes the sectors by value, so the shared `one` and `stereo` stay unchanged from case to
    // case.
    auto with = [](Sectors s, const Bytes &more) {
        s.push_back(more);
        return s;
    };
    // Overwrites a little-endian 16-bit header field in a copy of the sector. The cases use offset
    // 0 for the first word, 4 for the sector's place in its frame, 6 for the frame's sector count
    // and 12 for the MDEC data size.
    auto set_u16 = [](Bytes b, size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
        return b;
    };
    const Sectors one = video(1);
    const Sectors stereo = with(with(one, sound(1, 0)), sound(1, 1));
    // Fills in the frame number and valid ADPCM, so a case names only the field it spoils. If the
    // sector is ignored, the movie still converts from its video sector, without sound.
    auto bad_half = [&](TeskSoundSector s) {
        s.frame = 1;
        s.adpcm = s.adpcm.empty() ? half : s.adpcm;
        return with(one, tesk_sound_sector(s));
    };
    const std::string refused = "[kesh-native] " + path +
                                " is not a recognized KesH STR sector dump (expected 2048/2336/2340/2352-byte "
                                "sectors).\n";
    auto prepared = [](size_t bytes, int video, int frames, bool ignored = false) {
        return "[kesh-native] Prepared KesH STR: " + std::to_string(bytes) + "-byte source sectors, " +
               std::to_string(video) + " video sectors, " + std::to_string(frames) + " TESK stereo frames" +
               (ignored ? " (ignored non-movie sectors)" : "") + ".\n";
    };
    struct Case {
        const char *name;
        Bytes dump;
        std::string expected;  // the whole error stream
        int frames = 0;        // sound frames when it converts
    };
    const Bytes riff = str_dump(stereo, StrLayout::RiffCdxa);
    Bytes broken_riff = riff;
    // The RIFF header takes 44 bytes, so this clears one of the 0xFF bytes in the first sector's
    // sync pattern.
    broken_riff[44 + 5] = 0x00;
    Bytes partial = str_dump(stereo, StrLayout::Raw2352);
    // Three raw sectors are 7,056 bytes. Cutting 100 leaves two whole ones and 2,252 bytes of the
    // third, the figure the message reports.
    partial.resize(partial.size() - 100);
    // The right half lacks its last 16-byte block, so it decodes to 28 samples against the left
    // half's 56.
    Sectors halves_differ = with(with(one, sound(1, 0)), tesk_sound_sector({.frame = 1, .channel = 1,
                                                                              .adpcm = Bytes(half.begin(), half.end() - 16)}));
    // Several values sit just past a limit. A video sector holds 2,016 bytes of MDEC data after
    // its 32-byte header, so 2,017 is one too many for a one-sector frame. 1,696 ADPCM bytes are
    // one block more than the 1,680 of a full half, and 17 is not a whole number of blocks.
    const Case cases[] = {
        {"2048-byte sectors opening with a sound sector",
         str_dump(with(with(Sectors{tesk_sound_sector({.frame = 1, .channel = 0, .adpcm = half, .type = 0})},
                            sound(1, 1)),
                       one[0]),
                  StrLayout::Cooked2048),
         prepared(2048, 1, 1), 1},
        {"first word not 0x0160", str_dump({set_u16(one[0], 0, 0x0161)}, StrLayout::Cooked2048), refused},
        {"RIFF CDXA with a broken sync, tried as a plain dump", broken_riff, refused},
        {"shorter than a sector", Bytes(one[0].begin(), one[0].begin() + 2047), refused},
        {"a partial last sector", partial,
         "[kesh-native] Movie ends with a partial source sector (2252/2352 bytes).\n"},
        {"no video sector, sound only", str_dump({sound(1, 0), sound(1, 1)}, StrLayout::Cooked2048),
         "[kesh-native] Movie contains no MDEC video sectors.\n"},
        {"a video sector with no sectors in its frame", str_dump({set_u16(one[0], 6, 0)}, StrLayout::Raw2352),
         "[kesh-native] Invalid KesH STR video sector header.\n"},
        {"a video sector past its frame's count", str_dump({set_u16(one[0], 4, 1)}, StrLayout::Header2340),
         "[kesh-native] Invalid KesH STR video sector header.\n"},
        {"more MDEC data than the frame's sectors hold", str_dump({set_u16(one[0], 12, 2017)}, StrLayout::Cooked2048),
         "[kesh-native] Invalid KesH STR video sector header.\n"},
        {"ends with a left half", str_dump(with(one, sound(1, 0)), StrLayout::Subheader2336),
         "[kesh-native] Movie ends with an incomplete TESK stereo frame.\n"},
        {"a left half, then another frame's",
         str_dump(with(with(one, sound(1, 0)), tesk_sound_sector({.frame = 2, .channel = 0, .adpcm = half})),
                  StrLayout::Cooked2048),
         "[kesh-native] Incomplete KesH movie audio frame 1 before frame 2.\n"},
        {"halves of different lengths", str_dump(halves_differ, StrLayout::Cooked2048),
         "[kesh-native] KesH movie audio frame 1 has 56 left and 28 right samples.\n"},
        {"a pitch other than 44,100 Hz", str_dump(bad_half({.pitch = 0x800}), StrLayout::Cooked2048),
         "[kesh-native] Unsupported KesH movie TESK pitch 0x800 in frame 1 (expected 0x1000 / 44100 Hz).\n"},
        {"a sound sector with 0 ADPCM bytes is ignored", str_dump(bad_half({.adpcm_bytes = 0}), StrLayout::Cooked2048),
         prepared(2048, 1, 0, true)},
        {"17 ADPCM bytes", str_dump(bad_half({.adpcm_bytes = 17}), StrLayout::Cooked2048), prepared(2048, 1, 0, true)},
        {"1,696 ADPCM bytes", str_dump(bad_half({.adpcm_bytes = 1696}), StrLayout::Cooked2048),
         prepared(2048, 1, 0, true)},
        {"no signature", str_dump(bad_half({.signature = "TESX"}), StrLayout::Cooked2048), prepared(2048, 1, 0, true)},
        {"a sector count of 3", str_dump(bad_half({.sector_count = 3}), StrLayout::Cooked2048),
         prepared(2048, 1, 0, true)},
        {"channel 2", str_dump(bad_half({.channel = 2}), StrLayout::Cooked2048), prepared(2048, 1, 0, true)},
        {"type 2", str_dump(bad_half({.type = 2}), StrLayout::Cooked2048), prepared(2048, 1, 0, true)},
        {"a sector of another kind", str_dump(with(stereo, Bytes(2048, 0x33)), StrLayout::Raw2352),
         prepared(2352, 1, 1, true), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the one path, because the refusal message built above contains it.
        write_file(path, c.dump);
        Prepared p = prepare(path);
        // Compares the whole error stream, so an extra or repeated line fails the case as much as
        // a wrong one.
        EXPECT_EQ(c.expected, p.err);
        // The expected text alone decides whether the case should convert; a new case that
        // converts must therefore expect the "Prepared" line.
        const bool converts = c.expected.find("Prepared") != std::string::npos;
        EXPECT_EQ(converts ? 0 : -1, p.result);
        EXPECT_EQ(converts, p.movie.video_path[0] != '\0');
        if (converts) {
            EXPECT_EQ(static_cast<uint32_t>(c.frames), p.movie.audio_frame_count);
        }
        // Holds for refusals too: they keep the default of 0 frames and must leave no sound stream
        // behind.
        EXPECT_EQ(c.frames > 0, p.movie.audio_pcm != nullptr);
        kesh_movie_cleanup_source(&p.movie);
    }
    Prepared missing = prepare(dir / "none.str");
    EXPECT_EQ(-1, missing.result);
    EXPECT_EQ("[kesh-native] Could not open movie " + (dir / "none.str").string() + ".\n", missing.err);
}

TEST_F(DiscMovie, SoundDecodesLikeTheModel) {
    TempDir dir;
    // Every shift-and-filter byte, the ranges 13-15 and filters 5-7 among them; halves of 60 blocks.
    const Bytes left = any_head(360, 21), right = any_head(360, 22);
    // 360 blocks are 5,760 bytes, so 960 a sector gives six frames. The model gets each channel as
    // one unbroken run, so a decoder that forgot its previous samples at a frame boundary would
    // differ from it.
    write_file(dir / "movie.str", str_dump(str_movie_sectors(movie_with_sound(left, right, 960)), StrLayout::Raw2352));
    Prepared p = prepare(dir / "movie.str");
    ASSERT_EQ(0, p.result) << p.err;
    ASSERT_EQ(6u, p.movie.audio_frame_count);
    // The sound has to be read before the cleanup, which gives up the stream.
    const auto [l, r] = read_pcm(p.movie.audio_pcm);
    kesh_movie_cleanup_source(&p.movie);
    EXPECT_EQ(model_decode(dir, left), l);
    EXPECT_EQ(model_decode(dir, right), r);
}

TEST_F(DiscMovie, SoundAgreesWithFfmpeg) {
    TempDir dir;
    // ffmpeg's decoder knows ranges 0-12 and filters 0-4 only. For filter 0 it must agree exactly; for the
    // predicting filters it divides the whole prediction by 64 where the movie decoder shifts each term,
    // so each sample is checked against the model's step from ffmpeg's own two previous samples.
    struct Case {
        const char *name;
        Bytes left, right;
    };
    // The remainder by 13 keeps the high four bits, the filter, at 0 and the shift within 0 to 12:
    // a random 255 becomes 8, which is filter 0 with shift 8. The encoded tones are 300 blocks
    // long as well, 8,400 samples.
    const Case cases[] = {
        {"filter 0", adpcm_blocks(300, 31, [](uint8_t v) { return static_cast<uint8_t>(v % 13); }),
         adpcm_blocks(300, 32, [](uint8_t v) { return static_cast<uint8_t>(v % 13); })},
        {"filter 1", adpcm_encode(tone(8400, 0.05), 1), adpcm_encode(tone(8400, 0.09), 1)},
        {"filter 2", adpcm_encode(tone(8400, 0.05), 2), adpcm_encode(tone(8400, 0.09), 2)},
        {"filter 3", adpcm_encode(tone(8400, 0.05), 3), adpcm_encode(tone(8400, 0.09), 3)},
        {"filter 4", adpcm_encode(tone(8400, 0.05), 4), adpcm_encode(tone(8400, 0.09), 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "movie.str", str_dump(str_movie_sectors(movie_with_sound(c.left, c.right, 1680)),
                                               StrLayout::Cooked2048));
        Prepared p = prepare(dir / "movie.str");
        ASSERT_EQ(0, p.result) << p.err;
        const auto [l, r] = read_pcm(p.movie.audio_pcm);
        kesh_movie_cleanup_source(&p.movie);
        // Holds references, not copies, to the case's blocks and the decoded channels; they all
        // outlive the inner loop.
        const std::pair<const Bytes &, const std::vector<int16_t> &> channels[] = {{c.left, l}, {c.right, r}};
        for (const auto &[blocks, ours] : channels) {
            const std::vector<int16_t> theirs = ffmpeg_adpcm_decode(dir.path(), blocks);
            // The names are C strings, so one side is made a std::string to compare the text and
            // not the pointers.
            if (std::string(c.name) == "filter 0") {
                EXPECT_EQ(theirs, ours);
                continue;
            }
            // Besides checking the movie decoder exactly, this call writes the blocks.bin that the
            // step check below reads, so it has to come first.
            EXPECT_EQ(model_decode(dir, blocks), ours);
            const ProgramResult check =
                AdpcmModel(source_dir() / "tests/movie/movie_adpcm_model.py").step_check(dir / "blocks.bin", dir / "ffmpeg.raw");
            EXPECT_TRUE(check.exited && check.exit_status == 0) << check.out << check.err;
        }
    }
}

TEST_F(DiscMovie, DecodingStopsAtOneFrameOfSamples) {
    // 110 blocks are 1,760 bytes, five blocks more than a frame may hold, so even the longest case
    // reads within its input.
    const Bytes blocks = any_head(110, 41);
    struct Case {
        size_t bytes;
        size_t samples;
    };
    // An incomplete block yields nothing: 15 bytes give 0 samples and 31 give one block's 28. From
    // 1,680 bytes on the count stays at 2,940, where 1,696 bytes would otherwise give 2,968.
    const Case cases[] = {{0, 0}, {15, 0}, {16, 28}, {31, 28}, {1680, 2940}, {1696, 2940}, {1760, 2940}};
    for (const Case &c : cases) {
        KeshSpuAdpcmState state{0, 0};
        // There is room for one block past a full frame, filled with a marker value, so a decoder
        // that runs one block too far changes a marker inside the buffer and not memory beyond it.
        std::vector<int16_t> out(KESH_MOVIE_AUDIO_FRAME_SAMPLES + 28, 0x7777);
        EXPECT_EQ(c.samples, decode_spu_adpcm(blocks.data(), c.bytes, &state, out.data())) << c.bytes;
        EXPECT_EQ(0x7777, out[c.samples]) << c.bytes << ": wrote past its samples";
    }
}

TEST_F(DiscMovie, TemporaryFilesAreMadeOnceAndOnlyForTheCaller) {
    char path[4096];
    FILE *stream = nullptr;
    ASSERT_EQ(0, kesh_movie_temp_file(path, sizeof path, &stream));
    const std::string named = std::string(kesh_movie_temp_folder()) + "/kesh-native-movie-" +
                              std::to_string(::getpid()) + "-";
    EXPECT_EQ(named, std::string(path).substr(0, named.size()));
    // The process number is followed by six more characters that make the name unique.
    EXPECT_EQ(named.size() + 6, std::strlen(path));
    struct stat by_name, by_stream;
    ASSERT_EQ(0, ::stat(path, &by_name));
    ASSERT_EQ(0, ::fstat(::fileno(stream), &by_stream));
    // The same inode shows that the returned path and the open stream are one file.
    EXPECT_EQ(by_name.st_ino, by_stream.st_ino);
    EXPECT_EQ(0600u, by_name.st_mode & 0777);
    EXPECT_EQ(0, by_name.st_size);
    EXPECT_EQ(3u, std::fwrite("abc", 1, 3, stream));
    // C requires a repositioning between writing to a stream and reading from it; this also goes
    // back to the first byte.
    std::rewind(stream);
    char back[4] = {};
    EXPECT_EQ(3u, std::fread(back, 1, 3, stream));
    EXPECT_STREQ("abc", back);
    std::fclose(stream);

    // A movie made by hand with only a path, to show that cleanup copes with a missing sound
    // stream.
    KeshPreparedMovie movie{};
    std::strcpy(movie.video_path, path);
    kesh_movie_cleanup_source(&movie);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ('\0', movie.video_path[0]);
    kesh_movie_cleanup_source(&movie);  // already clean

    // The name and its terminating zero need exactly this many bytes.
    const size_t needed = named.size() + 7;
    // Filled with 'x' so that the zero expected in the first byte can only come from the failing
    // call, which must leave an empty path.
    std::vector<char> small(needed - 1, 'x');
    EXPECT_EQ(-1, kesh_movie_temp_file(small.data(), small.size(), &stream));
    EXPECT_EQ('\0', small[0]);
    std::vector<char> exact(needed);
    ASSERT_EQ(0, kesh_movie_temp_file(exact.data(), exact.size(), &stream));
    std::fclose(stream);
    kesh_movie_remove_temp_file(exact.data());
}

// A child that makes a temporary file and ends as `end` says: the file is gone once it has ended.
TEST_F(DiscMovie, TemporaryFilesGoHoweverTheProgramEnds) {
    struct Case {
        const char *name;
        std::function<void()> end;
    };
    // Lives in the parent. The children end through std::exit or a signal, neither of which runs
    // the destructors of locals, so no child deletes this folder.
    TempDir reports;
    const Case cases[] = {
        {"exit with a failure status", [] { std::exit(1); }},
        {"return from the program", [] { std::exit(0); }},
        {"a fatal signal, with the crash report",
         [&] {
             ::setenv("KESH_REPORT_PREFIX", (reports.path() / "run").c_str(), 1);
             // The report prefix is set just before the handlers start, and only in the child, so
             // the parent's environment stays as it was.
             kesh_native_diagnostics_start();
             std::abort();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The child picks its file's name itself, so it has to send it to the parent through a
        // pipe.
        int pipe_ends[2];
        ASSERT_EQ(0, ::pipe(pipe_ends));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char path[4096];
            FILE *stream = nullptr;
            if (kesh_movie_temp_file(path, sizeof path, &stream) != 0) {
                ::_exit(99);
            }
            const size_t length = std::strlen(path);
            // Sent without the terminating zero; the parent's zeroed buffer supplies it. Failures
            // up to here leave through _exit with their own status, and the parent then reads no
            // path.
            if (::write(pipe_ends[1], path, length) != static_cast<ssize_t>(length)) {
                ::_exit(98);
            }
            // Must not return, or the child would carry on with the parent's half of the loop.
            c.end();
        }
        ::close(pipe_ends[1]);
        char path[4096] = {};
        // The parent has closed its own write end by now, so if the child dies without writing,
        // the read returns 0 and doesn't wait forever.
        const ssize_t got = ::read(pipe_ends[0], path, sizeof path - 1);
        ::close(pipe_ends[0]);
        int status = 0;
        // The file only has to be gone once the child has ended, so the wait comes before the
        // check for it.
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        // Without this, an empty path would pass the next check, since no file has that name.
        ASSERT_GT(got, 0) << "the child made no file";
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}

// The files of a writer that was killed go at the next start; a running writer's and other names stay.
TEST_F(DiscMovie, AKilledWritersTemporaryFilesGoAtTheNextStart) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    // Reaping the child frees its process number; until then it would still belong to a zombie
    // process.
    ASSERT_EQ(gone, ::waitpid(gone, nullptr, 0));
    const std::filesystem::path folder = kesh_movie_temp_folder();
    const auto named = [&](const std::string &writer) { return folder / ("kesh-native-movie-" + writer + "-a1b2c3"); };
    const std::filesystem::path killed = named(std::to_string(gone));
    // The parent of the test program serves as a writer that is still running and is not the test
    // itself.
    const std::filesystem::path running = named(std::to_string(::getppid()));
    const std::filesystem::path unnamed = folder / "kesh-native-movie-a1b2c3";
    for (const std::filesystem::path &p : {killed, running, unnamed}) {
        write_file(p, std::string_view("frames"));
    }
    // Returns how many files it removed: only the ended writer's, though three names begin alike.
    EXPECT_EQ(1, kesh_movie_remove_stale_temp_files());
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(unnamed));
    // The two files that were rightly kept are the test's own to remove.
    std::filesystem::remove(running);
    std::filesystem::remove(unnamed);
}

}  // namespace
}  // namespace kesh::test
