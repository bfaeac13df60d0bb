// The settings service over a display whose resolution requests wait for the next present, as the
// presentation's do: the file records only a display that was really applied.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "psrt/display_settings.h"
#include "src/gpu/widescreen.h"
#include "src/settings/settings_service.h"
#include "tests/settings/preferences_support.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace {

struct Display {
    int filter = 0;
    int resolution = 0;
    bool fullscreen = false;
    bool pending = false;
};
Display s_display;

// The present after a request: the resolution the device could hold is the one in effect.
void present(int applied_resolution) {
    s_display.resolution = applied_resolution;
    s_display.pending = false;
}

}  // namespace

int kesh_native_display_filter() { return s_display.filter; }
int kesh_native_display_resolution() { return s_display.resolution; }
bool kesh_native_display_fullscreen() { return s_display.fullscreen; }
bool kesh_native_display_pending() { return s_display.pending; }
const char *kesh_native_display_error() { return ""; }
void kesh_native_display_set(int filter, int resolution, bool fullscreen) {
    s_display.filter = filter;
    if (resolution != s_display.resolution) {
        s_display.resolution = resolution;
        s_display.pending = true;
    }
    s_display.fullscreen = fullscreen;
}

namespace kesh::test {
namespace {

std::string lines_of(const std::filesystem::path &file, std::initializer_list<const char *> keys) {
    std::string found;
    const std::string text = "\n" + read_text(file);
    for (const char *key : keys) {
        const size_t at = text.find(std::string("\n") + key);
        found += at == std::string::npos ? "(none)" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        found += " ";
    }
    return found;
}

TEST(DisplayPending, TheFileKeepsTheStoredDisplayUntilTheResolutionIsApplied) {
    TempDir dir;
    const std::filesystem::path file = dir / "preferences.ini";
    write_file(file, std::string("filter=1\nresolution=1\n"));
    s_display = {};
    settings::SettingsService service;
    service.enable(file.c_str());
    ASSERT_TRUE(s_display.pending) << "the file's resolution was requested";

    // The menu asks for 4x and fullscreen while the 2x request waits; wide screen changes at once.
    service.values().display.resolution = 2;
    service.values().display.fullscreen = true;
    kesh_native_display_set(2, 2, true);
    kesh_native_widescreen_set_enabled(1);
    settings::Preferences snapshot = service.persistence_snapshot();
    EXPECT_EQ(1, snapshot.display.filter);
    EXPECT_EQ(1, snapshot.display.resolution);
    EXPECT_FALSE(snapshot.display.fullscreen);
    EXPECT_TRUE(snapshot.display.widescreen);
    EXPECT_EQ(2, service.values().display.resolution) << "the menu's choice stays in the live record";
    EXPECT_TRUE(service.values().display.fullscreen);

    service.values().pause_unfocused = true;
    service.update();
    EXPECT_EQ("filter=1 resolution=1 fullscreen=0 widescreen=1 pause_unfocused=1 ",
              lines_of(file, {"filter=", "resolution=", "fullscreen=", "widescreen=", "pause_unfocused="}));

    // 4x did not fit the device: the presentation fell back to 2x, which is what the file records.
    present(1);
    service.update();
    EXPECT_EQ("filter=2 resolution=1 fullscreen=1 ", lines_of(file, {"filter=", "resolution=", "fullscreen="}));
    EXPECT_EQ(1, service.values().display.resolution);
}

}  // namespace
}  // namespace kesh::test
