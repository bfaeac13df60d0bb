#pragma once
// The game program booted once on a synthetic disc that holds the title's image, with a clock that never
// sleeps; each test loads the title overlay afresh, writes port 0's pad samples itself and reads the frame
// records' ordering tables back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/src/overlays/title/title.h"
#include "psrt/gpu_types.h"
#include "tests/support/bytes.h"
#include "tests/support/title_image.h"

namespace title_test {

// One primitive of an ordering-table entry: its command byte and the packet.
struct Prim {
    uint8_t code;
    const uint8_t *packet;
    uint32_t word(size_t i) const;  // the GPU words after the header
};

// The primitives linked at `entry`, in drawing order.
std::vector<Prim> prims_at(const ScreenFrame &frame, size_t entry);

// Boundary events seen since the test began.
struct Event {
    uint32_t boundary, what, a, b;
    bool operator==(const Event &) const = default;
};
extern std::vector<Event> g_events;

// The video memory under a rectangle.
std::vector<uint16_t> vram(int16_t x, int16_t y, int16_t w, int16_t h);

class TitleTest : public ::testing::Test {
public:
    // Port 0 as a digital pad holding `buttons` (the screens' button word).
    static void hold(uint32_t buttons);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The title overlay streamed again from `image` (the defaults unless given).
    void load_title(const kesh::test::TitleImage &image);
    void load_title_image(const kesh::test::UnitImage &image);
    TitleMenuContext *context();
    // Replaces a resource the game reads whole.
    static void write_whole(int32_t resource, const kesh::test::Bytes &bytes);
};

kesh::test::Bytes effect_set();
kesh::test::Bytes title_song();

}  // namespace title_test
