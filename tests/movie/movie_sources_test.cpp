// The remastered edition's HD movie sources: which file each movie number names, when an HD movie may be
// played, and the second movie's separate sound written as an XWMA file, read back by ffprobe.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_movies.h"
#include "tests/support/bytes.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/movie_player_fakes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

class MovieSources : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_ / "Remaster";
        std::filesystem::create_directories(root_ / "system/movie");
        std::filesystem::create_directories(root_ / "sound");
        write_file(root_ / "system/movie/opening", std::string_view("movie"));
        kesh_remaster_set_found(root_.c_str());
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
        kesh_native_remaster_set_hd_movies(1);
        offer_hd_layer(true);
    }
    void TearDown() override {
        kesh_remaster_set_found(nullptr);
        offer_hd_layer(true);
    }

    // The sound of movie 1 written into a file; the call's result and the file's bytes.
    std::pair<int, Bytes> write_sound(const Bytes &archive) {
        write_file(root_ / "sound/music_0013.psb", archive);
        const std::filesystem::path out = dir_ / "sound.xwma";
        FILE *file = std::fopen(out.c_str(), "w+b");
        const int result = kesh_native_remaster_movie_sound(1, file);
        std::fclose(file);
        return {result, read_file(out)};
    }

    TempDir dir_;
    std::filesystem::path root_;
};

TEST_F(MovieSources, EachMovieNamesItsFile) {
    const char *const names[] = {"system/movie/opening", "system/movie/post", "system/movie/end1",
                                 "system/movie/staff", "system/movie/fin"};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(names[i], kesh_native_remaster_movie_file(i));
    }
    EXPECT_EQ(nullptr, kesh_native_remaster_movie_file(5));
    EXPECT_EQ(nullptr, kesh_native_remaster_movie_file(UINT32_MAX));
}

TEST_F(MovieSources, AnHdMovieIsOfferedOnlyWhenEverythingHolds) {
    const std::string opening = (root_ / "system/movie/opening").string();
    struct Case {
        const char *name;
        uint32_t movie;
        size_t size;  // of the buffer given; 0 with `no_buffer` false gives size 0
        bool no_buffer = false;
        bool found = true;
        bool movies_on = true;
        bool layer = true;
        int result;
    };
    const Case cases[] = {
        {"everything holds", 0, 4096, false, true, true, true, 1},
        {"the path just fits", 0, opening.size() + 1, false, true, true, true, 1},
        {"the path does not fit", 0, opening.size(), false, true, true, true, 0},
        {"no file for the movie", 1, 4096, false, true, true, true, 0},
        {"movie 5", 5, 4096, false, true, true, true, 0},
        {"no buffer", 0, 4096, true, true, true, true, 0},
        {"a buffer of size 0", 0, 0, false, true, true, true, 0},
        {"the edition not found", 0, 4096, false, false, true, true, 0},
        {"HD movies switched off", 0, 4096, false, true, false, true, 0},
        {"no HD layer in this build", 0, 4096, false, true, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kesh_remaster_set_found(c.found ? root_.c_str() : nullptr);
        kesh_native_remaster_set_hd_movies(c.movies_on ? 1 : 0);
        offer_hd_layer(c.layer);
        std::string buffer(4096, '\x7F');
        EXPECT_EQ(c.result, kesh_native_remaster_movie_path(c.movie, c.no_buffer ? nullptr : buffer.data(), c.size));
        if (c.result == 1) {
            EXPECT_EQ(opening, std::string(buffer.c_str()));
        }
    }
}

TEST_F(MovieSources, TheSecondMoviesSoundIsWrittenAsXwma) {
    MusicSoundSpec spec;
    spec.fmt = wma_format(2, 44100);
    spec.dpds = ByteWriter().u32le(8192).u32le(16384).u32le(24576).take();
    spec.data = Bytes(3 * 2230, 0);
    const auto [result, file] = write_sound(music_sound_archive(spec));
    ASSERT_EQ(1, result);
    const uint32_t f = 18, d = 12, n = 3 * 2230;
    ByteWriter expected;
    expected.text("RIFF").u32le(f + d + n + 28).text("XWMA").text("fmt ").u32le(f).bytes(spec.fmt);
    expected.text("dpds").u32le(d).bytes(spec.dpds).text("data").u32le(n).bytes(spec.data);
    EXPECT_TRUE(expected.data() == file);

    const ProgramResult probe = run_program(
        "/usr/bin/ffprobe", {"-v", "error", "-show_format", "-show_streams", (dir_ / "sound.xwma").string()});
    ASSERT_TRUE(probe.exited && probe.exit_status == 0) << probe.err;
    for (const char *line : {"format_name=xwma", "codec_name=wmav2", "sample_rate=44100", "channels=2"}) {
        EXPECT_NE(std::string::npos, probe.out.find(std::string("\n") + line + "\n")) << line << "\n" << probe.out;
    }
}

TEST_F(MovieSources, OnlyTheSecondMovieHasASeparateSound) {
    write_file(root_ / "sound/music_0013.psb", music_sound_archive());
    FILE *file = std::tmpfile();
    for (uint32_t movie : {0u, 2u, 3u, 4u, 5u}) {
        EXPECT_EQ(0, kesh_native_remaster_movie_sound(movie, file)) << "movie " << movie;
    }
    EXPECT_EQ(0, std::ftell(file));
    std::fclose(file);
    EXPECT_EQ(-1, kesh_native_remaster_movie_sound(1, nullptr));
}

TEST_F(MovieSources, ASoundThatDoesNotFitIsRefused) {
    auto with = [](auto change) {
        MusicSoundSpec spec;
        change(spec);
        return music_sound_archive(spec);
    };
    struct Case {
        const char *name;
        Bytes archive;
    };
    const Case cases[] = {
        {"a format chunk of 17 bytes", with([](MusicSoundSpec &s) { s.fmt.resize(17); })},
        {"an odd format chunk", with([](MusicSoundSpec &s) { s.fmt = wma_format(2, 44100, 0x161, 1); })},
        {"an odd dpds chunk", with([](MusicSoundSpec &s) { s.dpds.resize(7); })},
        {"another format than WMA", with([](MusicSoundSpec &s) { s.fmt = wma_format(2, 44100, 0x160); })},
        {"no format chunk", with([](MusicSoundSpec &s) { s.fmt_name = "fmx"; })},
        {"no dpds chunk", with([](MusicSoundSpec &s) { s.dpds_name = "dpdx"; })},
        {"no data chunk", with([](MusicSoundSpec &s) { s.data_name = "dat"; })},
        {"not an archive", Bytes(64, 'P')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, write_sound(c.archive).first);
    }
    // The archive missing, and a path to it that does not fit.
    std::filesystem::remove(root_ / "sound/music_0013.psb");
    FILE *file = std::tmpfile();
    EXPECT_EQ(-1, kesh_native_remaster_movie_sound(1, file));
    const std::string deep = root_.string() + "/" + std::string(1000, 'd');
    kesh_remaster_set_found(deep.c_str());
    EXPECT_EQ(-1, kesh_native_remaster_movie_sound(1, file));
    std::fclose(file);
    // A file that takes nothing.
    kesh_remaster_set_found(root_.c_str());
    write_file(root_ / "sound/music_0013.psb", music_sound_archive());
    FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(-1, kesh_native_remaster_movie_sound(1, full));
    std::fclose(full);
}

}  // namespace
}  // namespace kesh::test
