// The preview's line primitives: flat semi-transparent lines whose colour and length are set once a visit.
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/wmap_objects.h"

#include "psrt/gpu_types.h"


namespace {

constexpr uint8_t kLineCode = 0x42;  // flat line, semi-transparent, colour 0
constexpr uint64_t kLineWords = 3;

}  // namespace

void wmap_init_preview_lines() {
    for (LINE_F2 &line : g_wmap_preview_lines) {
        line.len = kLineWords;
        line.r0 = line.g0 = line.b0 = 0;
        line.code = kLineCode;
    }
}
