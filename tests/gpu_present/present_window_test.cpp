// What the player sees: the replay tool presents a scene's display area in a window that fills a private X
// server's screen, ImageMagick takes a screenshot of the screen, finds the box of the picture in it
// ("convert -trim") and reads its pixels. The scene shows a 320 x 240 display filled grey with a TIM picture
// from outside the project at its top-left corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "src/gpu/widescreen.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"

namespace fs = std::filesystem;
using kesh::test::ProgramResult;

namespace {

// The display of the scenes: 320 x 240 NTSC at (0, 0) over the standard horizontal range.
constexpr const char *kDisplayMode = "display 08000001";
constexpr const char *kDisplayArea = "display 05000000";
constexpr const char *kStandardRange = "display 06c60260";  // 608 to 3168
constexpr const char *kDisplayOn = "display 03000000";
constexpr const char *kDisplayOff = "display 03000001";
constexpr const char *kGreyFill = "02808080 00000000 00f00140";
// 128 in each channel is 16 of 31, which the GPU holds as 132.
constexpr int kGrey = 132;

std::string describe(const ProgramResult &r) {
    std::ostringstream out;
    out << "exit " << r.exit_status << " signal " << r.signal << (r.timed_out ? " (timed out)" : "") << "\n"
        << r.out << r.err;
    return out.str();
}

bool succeeded(const ProgramResult &r) { return r.exited && r.exit_status == 0; }

fs::path picture_path() { return kesh::test::oracle_dir() / "samples/lena.tim"; }

const kesh::test::TimImage &picture() {
    static const kesh::test::TimImage image = [] {
        std::string error;
        const auto tim = kesh::test::read_tim(kesh::test::read_file(picture_path()), error);
        EXPECT_TRUE(tim) << error;
        return tim.value_or(kesh::test::TimImage{});
    }();
    return image;
}

std::string scene(bool display_on) {
    const kesh::test::TimBlock &p = picture().pixels;
    std::ostringstream text;
    text << kDisplayMode << "\n" << kDisplayArea << "\n" << kStandardRange << "\n"
         << (display_on ? kDisplayOn : kDisplayOff) << "\n" << kGreyFill << "\n";
    text << "load 0 0 " << p.w << " " << p.h;
    char word[6];
    for (uint16_t w : p.words) {
        std::snprintf(word, sizeof word, " %04x", w);
        text << word;
    }
    text << "\n";
    return text.str();
}

ProgramResult imagemagick(const std::vector<std::string> &args) {
    return kesh::test::run_program("/usr/bin/convert", args);
}

// The screenshot of a window of `screen` presenting the scene, with the replay tool's other options.
struct Screenshot {
    ProgramResult run;
    fs::path png;
};
Screenshot present(const kesh::test::TempDir &dir, const std::string &screen, const std::string &scene_text,
                   const std::vector<std::string> &options = {}) {
    const fs::path scene_file = dir / "picture.scene";
    kesh::test::write_file(scene_file, scene_text);
    Screenshot shot{{}, dir / "shot.png"};
    std::vector<std::string> args = {screen, shot.png.string(), kesh::test::built_program("psrt-gpu-replay").string(),
                                     "--present", screen};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(scene_file.string());
    shot.run = kesh::test::run_program(kesh::test::source_dir() / "tests/gpu_present/capture_screen.sh", args);
    return shot;
}

// "W H X Y" of the box around everything that is not black.
std::string picture_box(const fs::path &png) {
    const ProgramResult r = imagemagick({png.string(), "-trim", "-format", "%w %h %X %Y", "info:"});
    return succeeded(r) ? r.out : describe(r);
}

// The raw 8-bit RGB of a region of the screenshot, or of any file ImageMagick reads.
std::string rgb_of(const std::vector<std::string> &input) {
    std::vector<std::string> args = input;
    args.insert(args.end(), {"-depth", "8", "rgb:-"});
    const ProgramResult r = imagemagick(args);
    return succeeded(r) ? r.out : std::string();
}

}  // namespace

TEST(PresentWindow, TheTimReaderAgreesWithImageMagick) {
    const kesh::test::TimBlock &p = picture().pixels;
    ASSERT_EQ(128, p.w);
    ASSERT_EQ(128, p.h);
    const std::string theirs = rgb_of({picture_path().string()});
    ASSERT_EQ(size_t{3} * p.words.size(), theirs.size());
    for (size_t i = 0; i < p.words.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const int five = (p.words[i] >> (5 * k)) & 31;
            const int eight = static_cast<uint8_t>(theirs[3 * i + static_cast<size_t>(k)]);
            ASSERT_NEAR(five * 255 / 31, eight, 1) << i << " " << k;
        }
    }

    std::string error;
    const kesh::test::Bytes whole = kesh::test::read_file(picture_path());
    EXPECT_FALSE(kesh::test::read_tim(kesh::test::Bytes(whole.begin(), whole.end() - 1), error));
    EXPECT_EQ("the pixel block runs past the end of the file", error);
    EXPECT_FALSE(kesh::test::read_tim(kesh::test::Bytes(whole.begin(), whole.begin() + 4), error));
    EXPECT_EQ("not a TIM file: no 0x10 header word", error);
}

TEST(PresentWindow, A4To3DisplayFillsTheWindowsHeightBetweenBlackBars) {
    kesh::test::TempDir dir;
    const Screenshot shot = present(dir, "1366x768", scene(true));
    ASSERT_TRUE(succeeded(shot.run)) << describe(shot.run);
    EXPECT_EQ("1024 768 +171 +0", picture_box(shot.png));

    // The picture at the box's corner, each console pixel 3.2 window pixels wide and high (1024 / 320).
    constexpr int kScaled = 409;  // 128 x 3.2, the last part-pixel left out
    const std::string window =
        rgb_of({shot.png.string(), "-crop", std::to_string(kScaled) + "x" + std::to_string(kScaled) + "+171+0"});
    const std::string source = rgb_of({picture_path().string()});
    ASSERT_EQ(size_t{3} * kScaled * kScaled, window.size());
    ASSERT_EQ(size_t{3} * 128 * 128, source.size());
    const auto near = [&](size_t w, int sx, int sy) {
        if (sx < 0 || sy < 0 || sx >= 128 || sy >= 128) {
            return false;
        }
        const size_t s = 3 * static_cast<size_t>(sy * 128 + sx);
        for (int k = 0; k < 3; ++k) {
            if (std::abs(static_cast<uint8_t>(window[w + static_cast<size_t>(k)]) -
                         static_cast<uint8_t>(source[s + static_cast<size_t>(k)])) > 2) {
                return false;
            }
        }
        return true;
    };
    int wrong = 0;
    for (int y = 0; y < kScaled; ++y) {
        for (int x = 0; x < kScaled; ++x) {
            // Nearest sampling of the pixel's centre; where that lands within a hair of a console pixel's
            // edge either neighbour will do.
            const double fx = (x + 0.5) / 3.2;
            const double fy = (y + 0.5) / 3.2;
            const size_t w = 3 * static_cast<size_t>(y * kScaled + x);
            bool ok = false;
            for (const double ex : {-0.02, 0.0, 0.02}) {
                for (const double ey : {-0.02, 0.0, 0.02}) {
                    ok = ok || near(w, static_cast<int>(fx + ex), static_cast<int>(fy + ey));
                }
            }
            wrong += ok ? 0 : 1;
        }
    }
    EXPECT_EQ(0, wrong);
    // The rest of the display is the grey fill, to the box's far corner.
    EXPECT_EQ(std::string(6, static_cast<char>(kGrey)), rgb_of({shot.png.string(), "-crop", "2x1+1193+767"}));
}

// The largest difference of any channel between two RGB strings of the same size; 256 when the sizes differ.
int most_apart(const std::string &a, const std::string &b) {
    if (a.size() != b.size() || a.empty()) {
        return 256;
    }
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        most = std::max(most, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
    }
    return most;
}

TEST(PresentWindow, EachFilterScalesThePictureItsOwnWay) {
    // At 4x every console pixel is a 4 x 4 block for Sharp and Integer, as ImageMagick's point resize makes it;
    // Smooth and xBR blend.
    const std::string point = rgb_of({picture_path().string(), "-filter", "point", "-resize", "400%"});
    ASSERT_EQ(size_t{3} * 512 * 512, point.size());
    struct Case {
        const char *filter;
        bool point_scaled;
    };
    for (const Case &c : {Case{"Sharp", true}, Case{"Integer", true}, Case{"Smooth", false}, Case{"xBR", false}}) {
        SCOPED_TRACE(c.filter);
        kesh::test::TempDir dir;
        const Screenshot shot = present(dir, "1280x960", scene(true), {"--filter", c.filter});
        ASSERT_TRUE(succeeded(shot.run)) << describe(shot.run);
        // The grey fill reaches the window's far corner.
        EXPECT_EQ(std::string(3, static_cast<char>(kGrey)), rgb_of({shot.png.string(), "-crop", "1x1+1279+959"}));
        const int apart = most_apart(rgb_of({shot.png.string(), "-crop", "512x512+0+0"}), point);
        if (c.point_scaled) {
            EXPECT_LE(apart, 1);
        } else {
            EXPECT_GT(apart, 16);
            EXPECT_LE(apart, 255);
        }
    }
}

// ImageMagick's peak signal-to-noise ratio of two pictures in dB, or -1.
double psnr(const fs::path &a, const fs::path &b) {
    const ProgramResult r = kesh::test::run_program("/usr/bin/compare", {"-metric", "PSNR", a.string(), b.string(), "null:"});
    return r.exited && r.exit_status <= 1 ? std::atof(r.err.c_str()) : -1.0;
}

TEST(PresentWindow, XbrIsCloserToFfmpegsXbrThanPointScalingIs) {
    // ffmpeg's filter is another variant of xBR, so only the likeness is compared.
    kesh::test::TempDir dir;
    const fs::path png = dir / "lena.png";
    ASSERT_TRUE(succeeded(imagemagick({picture_path().string(), png.string()})));
    const ProgramResult theirs = kesh::test::run_program(
        "/usr/bin/ffmpeg", {"-loglevel", "error", "-i", png.string(), "-vf", "xbr=4", (dir / "xbr.png").string()});
    ASSERT_TRUE(succeeded(theirs)) << describe(theirs);
    ASSERT_TRUE(succeeded(imagemagick({png.string(), "-filter", "point", "-resize", "400%", (dir / "point.png").string()})));

    const Screenshot shot = present(dir, "1280x960", scene(true), {"--filter", "xBR"});
    ASSERT_TRUE(succeeded(shot.run)) << describe(shot.run);
    ASSERT_TRUE(succeeded(imagemagick({shot.png.string(), "-crop", "512x512+0+0", "+repage", (dir / "ours.png").string()})));
    const double ours = psnr(dir / "ours.png", dir / "xbr.png");
    const double point = psnr(dir / "point.png", dir / "xbr.png");
    EXPECT_GT(point, 20.0);
    EXPECT_GT(ours, point + 3.0) << "ours " << ours << " dB from ffmpeg's, point scaling " << point << " dB";
}

TEST(PresentWindow, AWideScreenFrameShowsTheMarginsAtTheirAspect) {
    kesh::test::TempDir dir;
    const std::string request = std::to_string(KESH_WIDESCREEN_WIDTH) + "x240";
    const Screenshot shot = present(dir, "1920x1080", scene(true),
                                    {"--request", request, "--margin", std::to_string(KESH_WIDESCREEN_MARGIN)});
    ASSERT_TRUE(succeeded(shot.run)) << describe(shot.run);
    EXPECT_EQ("1917 1080 +1 +0", picture_box(shot.png));
}

TEST(PresentWindow, WithTheDisplayMaskOffTheWindowIsBlack) {
    kesh::test::TempDir dir;
    const Screenshot shot = present(dir, "1366x768", scene(false));
    ASSERT_TRUE(succeeded(shot.run)) << describe(shot.run);
    const ProgramResult brightest = imagemagick({shot.png.string(), "-format", "%[fx:maxima]", "info:"});
    ASSERT_TRUE(succeeded(brightest)) << describe(brightest);
    EXPECT_EQ("0", brightest.out);
}

TEST(PresentWindow, TheToolRefusesAPresentItCannotMake) {
    kesh::test::TempDir dir;
    const fs::path scene_file = dir / "no_display.scene";
    kesh::test::write_file(scene_file, std::string(kGreyFill) + "\n");
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    const Case cases[] = {
        {{"--present", "1366x768", scene_file.string()}, "no_display sets up no display"},
        {{"--present", "0x768", scene_file.string()}, "--present does not take \"0x768\""},
        {{"--present", "640x480", "--margin", "x", scene_file.string()}, "--margin does not take \"x\""},
        {{"--present", "640x480", "--filter", "Blurry", scene_file.string()}, "--filter does not take \"Blurry\""},
        {{"--present", "640x480"}, "usage: psrt-gpu-replay --present"},
    };
    for (const Case &c : cases) {
        const ProgramResult r = kesh::test::run_program(kesh::test::built_program("psrt-gpu-replay"), c.args);
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.message << describe(r);
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    }
}
