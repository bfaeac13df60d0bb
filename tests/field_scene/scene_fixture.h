#pragma once
// A fresh field over a synthetic disc folder: the boundary observer keeps the disc reads and the uploads
// and copies to video memory, in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/field_fakes.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

// "read N", "stream N", "upload x,y wxh", "copy x,y wxh".
inline std::vector<std::string> s_scene_events;

inline std::string rect_text(const char *what, uint32_t a, uint32_t b) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %u,%u %ux%u", what, a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16);
    return text;
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        renderer_.keep_loads(true);
        s_scene_events.clear();
        kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
            if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_READ) {
                s_scene_events.push_back("read " + std::to_string(a));
            } else if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_STREAM) {
                s_scene_events.push_back("stream " + std::to_string(a));
            } else if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
                s_scene_events.push_back(rect_text("upload", a, b));
            } else if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_COPY) {
                s_scene_events.push_back(rect_text("copy", a, b));
            }
        });
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }
    void TearDown() override {
        cdrom_stop();
        kesh_native_boundary_set_observer(nullptr);
    }
    // The events that begin with `prefix`.
    static std::vector<std::string> events(const std::string &prefix) {
        std::vector<std::string> out;
        for (const std::string &e : s_scene_events) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    RecordingRenderer renderer_;
};

}  // namespace kesh::test
