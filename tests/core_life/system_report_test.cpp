/*
 * Checks the text of the system report by calling the diagnostics functions in this process, with
 * fake host state in place of the game. A test sets environment variables and fake values, has the
 * report written, then reads the file back and compares its sections. The start call comes first,
 * then the system part, and the platform or graphics failure part is added after it. The fake
 * state is shared by the whole process, so the fixture resets it before each test.
 */
#include "src/core/system_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/core/crash_report.h"
#include "tests/core_life/fake_host.h"
#include "tests/core_life/report_text.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

using kesh::test::digits;
using kesh::test::headings;
using kesh::test::hex_digits;
using kesh::test::lines_of;
using kesh::test::Lines;
using kesh::test::read_text;
using kesh::test::section;
using kesh::test::shaped;
using kesh::test::ScopedEnv;
using kesh::test::TempDir;
using kesh::test::write_file;

namespace {

class SystemReport : public ::testing::Test {
protected:
    // GoogleTest calls this after the constructor, so the ScopedEnv members have already set the
    // report prefix when the diagnostics start.
    void SetUp() override {
        fake::reset();
        kesh_native_diagnostics_start();
    }
    std::string report() const { return read_text(dir_.str() + "/run-system.txt"); }
    // Writes the system part and returns the whole file. Tests call it several times and still
    // expect each heading once, so the call has to start the report over.
    std::string system(const char *disc_root = nullptr, const char *settings = nullptr) {
        kesh_native_diagnostics_describe_system(disc_root, settings);
        return report();
    }

    // Declared first because the prefix below is built from its path. Members are destroyed in
    // reverse order, so the environment is put back before the folder goes.
    TempDir dir_;
    ScopedEnv prefix_{"KESH_REPORT_PREFIX", (dir_.str() + "/run").c_str()};
    ScopedEnv disc_path_{"KESH_DISC_PATH", nullptr};
};

}  // namespace

TEST(ReportKeyedValue, FirstLineWithTheKey) {
    TempDir dir;
    const std::string file = dir.str() + "/os-release";
    // Each line is a trap for the parser: a key that only ends like the wanted one, the same key
    // twice, a carriage return, a lone quote, an empty pair of quotes, a quote that is never
    // closed, a very long value, and a key with a tab in it.
    write_file(file, "NAME=\"Debian\"\n"
                     "X_PRETTY_NAME=nope\n"
                     "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                     "PRETTY_NAME=second\n"
                     "ID=debian\r\n"
                     "QUOTE=\"\n"
                     "EMPTY=\"\"\n"
                     "HALF=\"open\n"
                     "LONG=" + std::string(600, 'x') + "\n"
                     "model name\t: Some CPU @ 3.00GHz\n");
    struct Case {
        const char *key;
        const char *value;  // null: not found
    };
    // The file holds 600 characters for this key and the buffer below has room for 600 bytes, yet
    // 511 are expected. The limit is therefore the function's own and not the caller's.
    const std::string long_value(511, 'x');
    const Case cases[] = {
        {"PRETTY_NAME=", "Debian GNU/Linux 12 (bookworm)"},
        {"ID=", "debian"},
        {"QUOTE=", "\""},
        {"EMPTY=", ""},
        {"HALF=", "ope"},
        {"LONG=", long_value.c_str()},
        {"model name\t: ", "Some CPU @ 3.00GHz"},
        {"VERSION=", nullptr},
    };
    for (const Case &c : cases) {
        char value[600] = "untouched";
        const bool found = kesh_native_report_keyed_value(file.c_str(), c.key, value, sizeof value);
        EXPECT_EQ(c.value != nullptr, found) << c.key;
        if (c.value != nullptr) {
            EXPECT_STREQ(c.value, value) << c.key;
        }
    }
    // Eight bytes hold seven characters and the closing null, so "Debian GNU/Linux 12 (bookworm)"
    // comes back as "Debian " with its space.
    char value[8];
    EXPECT_FALSE(kesh_native_report_keyed_value((dir.str() + "/missing").c_str(), "ID=", value, sizeof value));
    ASSERT_TRUE(kesh_native_report_keyed_value(file.c_str(), "PRETTY_NAME=", value, sizeof value));
    EXPECT_STREQ("Debian ", value) << "the value is cut to the room given";
}

TEST_F(SystemReport, SystemPartHasItsSectionsInOrder) {
    const std::string text = system();
    const Lines lines = lines_of(text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("Selvane Native system report", lines[0]);
    EXPECT_TRUE(shaped(lines[1], "written: " + digits(4) + "-" + digits(2) + "-" + digits(2) + "T" + digits(2) + ":" + digits(2) + ":" + digits(2) + "Z")) << lines[1];
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ(Lines({"[build]", "[system]", "[disc]", "[remaster]", "[settings]"}), headings(text));

    const Lines build = section(text, "[build]");
    ASSERT_EQ(4u, build.size());
    const std::string hex40 = hex_digits(40);
    EXPECT_TRUE(shaped(build[0], "revision: " + hex40) || shaped(build[0], "revision: " + hex40 + " (with local changes)"))
        << build[0];
    // "type: " is six characters long, so a longer line means that a value follows the key.
    EXPECT_TRUE(shaped(build[1], "type: *") && build[1].size() > 6) << build[1];
    EXPECT_TRUE(shaped(build[2], "psrt: " + hex40)) << build[2];
    EXPECT_TRUE(shaped(build[3], "sdl: 3.[0-9]*.[0-9]*")) << build[3];

    // Every line of the system section is a key and its value; these keys are always there.
    const Lines system_lines = section(text, "[system]");
    Lines keys;
    for (const std::string &line : system_lines) {
        ASSERT_NE(std::string::npos, line.find(": ")) << line;
        keys.push_back(line.substr(0, line.find(": ")));
    }
    // Other keys may appear as well, so these are looked up one by one. Only the first and last
    // lines of the section have a fixed place, and they are checked separately below.
    for (const char *key : {"platform", "desktop", "kernel", "logical cpu cores", "ram", "install", "program folder",
                            "portable mode", "session"}) {
        EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), key)) << key;
    }
    EXPECT_EQ("platform: Linux", system_lines.front());
    EXPECT_EQ("session: not recording", system_lines.back());
    EXPECT_NE(system_lines.end(), std::find(system_lines.begin(), system_lines.end(), "portable mode: no"));
    EXPECT_EQ(Lines({"not found"}), section(text, "[remaster]"));
}

TEST_F(SystemReport, SystemLinesFromTheEnvironment) {
    struct Case {
        const char *desktop, *session_type, *appimage, *flatpak;
        const char *desktop_line, *install_line;
    };
    // An empty variable counts the same as one that is not set, for the desktop and the session
    // type alike. The second row sets both package variables and AppImage wins; in the third
    // APPIMAGE is empty, so the Flatpak name is used.
    const Case cases[] = {
        // This test program lies in the build tree.
        {"GNOME", "wayland", nullptr, nullptr, "desktop: GNOME (wayland)", "install: build folder"},
        {nullptr, "", "/opt/Selvane.AppImage", "org.example", "desktop: unknown (unknown session type)",
         "install: AppImage (/opt/Selvane.AppImage)"},
        {"", nullptr, "", "org.example.Game", "desktop: unknown (unknown session type)",
         "install: Flatpak (org.example.Game)"},
    };
    for (const Case &c : cases) {
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.desktop);
        ScopedEnv session_type("XDG_SESSION_TYPE", c.session_type);
        ScopedEnv appimage("APPIMAGE", c.appimage);
        ScopedEnv flatpak("FLATPAK_ID", c.flatpak);
        fake::session_folder = "/state/sessions/session-1";
        const Lines lines = section(system(), "[system]");
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.desktop_line)) << c.desktop_line;
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.install_line)) << c.install_line;
        EXPECT_EQ("session: /state/sessions/session-1", lines.back());
    }
}

TEST_F(SystemReport, DiscSectionNamesTheRootTheRunReads) {
    const std::string given = dir_.str() + "/given";
    const std::string from_env = dir_.str() + "/from-env";
    const std::string layer_default = dir_.str() + "/disc";
    // Every file gets a different size, so a size in the report tells which folder was really read
    // and not just which one was named.
    write_file(given + "/SLPS_033.82", std::string(5, 'a'));
    write_file(given + "/BIN/FIELD.BIN", std::string(3, 'b'));
    write_file(from_env + "/BIN/TITLE.BIN", std::string(7, 'c'));
    write_file(layer_default + "/SLPS_033.82", std::string(194560, 'd'));
    fake::disc_root = layer_default;

    struct Case {
        const char *name;
        const char *argument;
        const char *env;
        Lines disc;
    };
    // The argument wins over the variable, and an empty variable falls through to the default. The
    // first row sets both, so a report that preferred the variable would show its folder and
    // TITLE.BIN with 7 bytes.
    const Case cases[] = {
        {"argument", given.c_str(), from_env.c_str(),
         {"root: " + given, "SLPS_033.82: 5 bytes", "BIN/FIELD.BIN: 3 bytes", "BIN/TITLE.BIN: missing"}},
        {"environment", nullptr, from_env.c_str(),
         {"root: " + from_env, "SLPS_033.82: missing", "BIN/FIELD.BIN: missing", "BIN/TITLE.BIN: 7 bytes"}},
        // Neither: the disc layer's own default, looked up where the layer will read it.
        {"default", nullptr, "",
         {"root: the default (" + layer_default + ")", "SLPS_033.82: 194560 bytes", "BIN/FIELD.BIN: missing",
          "BIN/TITLE.BIN: missing"}},
    };
    for (const Case &c : cases) {
        ScopedEnv env("KESH_DISC_PATH", c.env);
        EXPECT_EQ(c.disc, section(system(c.argument), "[disc]")) << c.name;
    }
}

TEST_F(SystemReport, RemasterRootWhenFound) {
    fake::remaster_found = 1;
    fake::remaster_root = "/games/remaster/data";
    EXPECT_EQ(Lines({"/games/remaster/data"}), section(system(), "[remaster]"));
}

TEST_F(SystemReport, SettingsSection) {
    const std::string missing = dir_.str() + "/preferences.ini";
    EXPECT_EQ(Lines({"no settings file"}), section(system(), "[settings]"));
    // Three states are told apart: no path given, a path with no file there yet, and a file whose
    // contents are copied.
    EXPECT_EQ(Lines({"file: " + missing, "not written yet"}), section(system(nullptr, missing.c_str()), "[settings]"));

    // Copied as it is, long lines whole, and ended with a line end even when the file has none.
    const std::string long_line = "fonts=" + std::string(1500, 'f');
    // The last line has no line end on purpose. Without one added by the report, whatever part is
    // written next would join on to "widescreen=1".
    write_file(missing, "[display]\nfilter=2\n" + long_line + "\nwidescreen=1");
    const std::string text = system(nullptr, missing.c_str());
    EXPECT_EQ(Lines({"file: " + missing, "[display]", "filter=2", long_line, "widescreen=1"}),
              section(text, "[settings]"));
    EXPECT_EQ('\n', text.back());
}

TEST_F(SystemReport, PlatformPartWithoutAGraphicsDevice) {
    system();
    // SDL has not been started in this test, so the drivers read "none" and the result does not
    // depend on the machine's displays or sound devices.
    kesh_native_diagnostics_describe_platform(nullptr);
    const std::string text = report();
    EXPECT_EQ(Lines({"[build]", "[system]", "[disc]", "[remaster]", "[settings]", "[graphics]", "[displays]", "[audio]",
                     "[controllers]"}),
              headings(text));
    EXPECT_EQ(Lines({"video driver: none", "device: not available to the report"}), section(text, "[graphics]"));
    EXPECT_EQ(Lines({"driver: none"}), section(text, "[audio]"));
    EXPECT_EQ(Lines({"none connected at startup"}), section(text, "[controllers]"));
}

TEST_F(SystemReport, GraphicsFailurePart) {
    struct Case {
        const char *error;
        const char *line;
    };
    // A null error and an empty one have to give the same line. The failure part adds only
    // graphics and displays, with no audio or controllers, because it stands in for the platform
    // part when graphics do not start.
    for (const Case c : {Case{"no Vulkan device", "failed to start: no Vulkan device"},
                         Case{"", "failed to start: no reason given"}, Case{nullptr, "failed to start: no reason given"}}) {
        system();
        kesh_native_diagnostics_describe_graphics_failure(c.error);
        const std::string text = report();
        EXPECT_EQ(Lines({"[build]", "[system]", "[disc]", "[remaster]", "[settings]", "[graphics]", "[displays]"}),
                  headings(text));
        EXPECT_EQ(Lines({"video driver: none", c.line}), section(text, "[graphics]"));
    }
}

TEST(SystemReportWithoutPrefix, NothingIsWritten) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // Moves into an empty folder so that a report written to a relative path would show up in the
    // final check.
    std::filesystem::current_path(dir.path());
    {
        // With the prefix, XDG_DATA_HOME and HOME all unset, there is no per-user place left for a
        // report. The later calls must then do nothing instead of failing.
        ScopedEnv prefix("KESH_REPORT_PREFIX", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        // Takes in whatever the start prints to stderr, so it does not clutter the test output.
        // The text itself is not checked.
        testing::internal::CaptureStderr();
        kesh_native_diagnostics_start();
        testing::internal::GetCapturedStderr();
        kesh_native_diagnostics_describe_system(nullptr, nullptr);
        kesh_native_diagnostics_describe_platform(nullptr);
        kesh_native_diagnostics_describe_graphics_failure("none");
    }
    // The working folder belongs to the whole process, so it is put back for the tests that follow
    // and before the temporary folder is removed.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
