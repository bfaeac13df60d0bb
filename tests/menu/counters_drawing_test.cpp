// The menu's counters and texts as the sub-screens' text routine draws them with HD text off: through the
// field's own text routine and font, a count becomes the font's sprites of its digits.
#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "tests/field_text/text_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kesh::test {
namespace {

struct Sprite {
    int16_t x, y;
    int16_t w, h;
    uint8_t u, v;
    bool operator==(const Sprite &) const = default;
};

class MenuCountersDrawing : public TextWindowsTest {
protected:
    void SetUp() override {
        TextWindowsTest::SetUp();
        field_text_reset_scratch();
        ClearOTagR(&entry_, 1);
    }
    uint8_t *area() { return static_cast<uint8_t *>(field_workspace().primitive_buffers[0]); }
    // The font's sprites linked into the entry: they take their texels from the text texture's rows.
    std::vector<Sprite> font_sprites() const {
        std::vector<Sprite> found;
        for (uint64_t p = entry_.tag; reinterpret_cast<const P_TAG *>(p)->addr != PSRT_PACKET_END;
             p = reinterpret_cast<const P_TAG *>(p)->addr) {
            const auto *s = reinterpret_cast<const SPRT *>(p);
            if ((s->code & 0xFC) == 0x64 && s->w > 0 && s->v0 >= 128) {
                found.push_back({s->x0, s->y0, s->w, s->h, s->u0, s->v0});
            }
        }
        return found;
    }
    // The sprites of the text drawn where the counter was.
    std::vector<Sprite> text_sprites(const char *written, int32_t x, int32_t y, int32_t flags) {
        SetUp();
        const Bytes t = text(std::string(written) + "{00}");
        field_draw_text(area(), &entry_, t.data(), 0, x, y, flags);
        return font_sprites();
    }

    OT_TYPE entry_{};
};

TEST_F(MenuCountersDrawing, ACounterIsTheFontsSpritesOfItsValue) {
    struct Case {
        int32_t value;
        const char *shown;
        int32_t flags;
    } cases[] = {{7, "7", kFieldTextLeft},
                 {42, "42", kFieldTextRight},
                 {1234, "1234", kFieldTextCentred},
                 {0, "0", kFieldTextRight}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        SetUp();
        const uint8_t *end = area() + 4096;
        uint8_t *next = hd_text_number(&entry_, area(), end, c.value, 0, 120, 64, c.flags);
        EXPECT_NE(area(), next);
        const std::vector<Sprite> drawn = font_sprites();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(text_sprites(c.shown, 120, 64, c.flags), drawn);
    }
}

TEST_F(MenuCountersDrawing, ALabelIsTheFontsSpritesOfItsText) {
    const Bytes label = text("Items{00}");
    const uint8_t *end = area() + 4096;
    EXPECT_NE(area(), hd_text_draw(area(), end, &entry_, label.data(), 0, 30, 12, kFieldTextLeft));
    const std::vector<Sprite> drawn = font_sprites();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(text_sprites("Items", 30, 12, kFieldTextLeft), drawn);
}

}  // namespace
}  // namespace kesh::test
