#pragma once
// The timed picture panel's data of the field image: one mode byte for each panel (0 the whole picture,
// else bits 0-6 a quad set and bit 7 the alternative sounds) and three sets of four quads. It is started
// through records/field_services.h and drawn each frame through ui/field_menus.h.

#include <cstdint>

#include "game/src/overlays/field/word_fields.h"

// 12 bytes as the console stores them.
struct FieldTransitionQuad {
    static constexpr uint16_t kEmpty = 0xFFFF;                // of x: no quad in this slot
    static constexpr uint16_t kDepthMask = 0x0003;            // the texture page's colour depth
    static constexpr uint16_t kHalfWidthMask = 0x000F;        // non-zero halves the width
    static constexpr uint16_t kPaletteMask = 0x00F0;          // palette column: (16 × value, 498)
    static constexpr uint16_t kSemiTransparentBit = 0x0100;
    static constexpr uint16_t kBlendMask = 0x0600;            // the texture page's blending
    static constexpr uint16_t kMotionMask = 0x7800;

    uint16_t x, y;  // the top-left corner on the screen
    uint8_t u, v;   // its corner in the picture
    uint16_t width, height;
    uint16_t flags;
};
static_assert(sizeof(FieldTransitionQuad) == 12);

inline constexpr int32_t kFieldTimedPanels = 100;
inline constexpr int32_t kFieldTimedPanelQuadSets = 3;
inline constexpr int32_t kFieldTimedPanelQuadsPerSet = 4;
inline constexpr int32_t kFieldTimedPanelQuadBytes = 152;  // the three sets and 8 bytes never read
static_assert(kFieldTimedPanelQuadSets * kFieldTimedPanelQuadsPerSet * sizeof(FieldTransitionQuad) <=
              kFieldTimedPanelQuadBytes);
