// The missing-face log switched off: with KESH_REMASTER_UI_LOG set to "0" (read once a run, so in a program
// of its own) an unknown face drawn is reported nowhere.
#include "src/remaster/vram_shadow.h"
#include "src/remaster/remaster.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(HdFacesQuiet, WithTheLogAtZeroAnUnknownFaceIsNotReported) {
    setenv("KESH_REMASTER_UI_LOG", "0", 1);
    kesh::test::TempDir root;
    kesh_remaster_set_found(root.str().c_str());
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_FACES, 1);
    const std::vector<uint16_t> face(12 * 48, 0x1234);
    kesh_gpu_image_loaded(64, 0, 12, 48, face.data());
    // A 48 x 48 rectangle of 4-bit texels at word 64 (page 1, u 0), palette at (0, 480).
    const uint32_t words[4] = {0x64808080, 0, 0u | (480u << 6) << 16, 0x00300030};
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, kesh_gpu_prim_filter(words, 4, 1));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    kesh_remaster_set_found(nullptr);
}

}  // namespace
