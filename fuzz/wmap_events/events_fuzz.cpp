// A whole visit of the world map from any saved game's map events and lands: the first 8 bytes are the 64
// event bits, then the current land, a confirm (bit 7: cross is pressed at frame 45 on window cell
// (bits 0-1, bits 2-3)), the 10 route headings (16-bit) and up to 64 land records of 12 bytes. Every
// event that starts either plays to its end or ends at once, and the visit ends by itself or after 2,000
// frames; nothing is read outside its table.
#include "game/src/main/controllers.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"
#include "tests/support/wmap_event_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

extern int32_t g_wmap_cursor_limits[4];

namespace {

constexpr size_t kBitsBytes = 8;
constexpr size_t kHeadingBytes = 20;
constexpr size_t kHeadBytes = kBitsBytes + 2 + kHeadingBytes;
constexpr int kFrames = 2000;
constexpr int kConfirmFrame = 45;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kHeadBytes) {
        return 0;
    }
    wmap_test::reset();
    auto &f = wmap_test::fakes();
    f.resources = kesh::test::wmap_visit_disc();
    f.resources[WMAP_LAYOUT_RESOURCE] = kesh::test::wmap_layout_bytes(kesh::test::WmapLayoutFile().numbered_entries());
    std::array<int16_t, 10> headings = {};
    for (size_t k = 0; k < headings.size(); ++k) {
        headings[k] = static_cast<int16_t>(kesh::le::read_u16(data + kBitsBytes + 2 + 2 * k));
    }
    kesh::test::wmap_load_event_image(headings);
    g_wmap_cursor_limits[0] = 2;
    kesh::test::WmapSaveBuilder();
    SavedGameLayout &save = kesh_saved_game_record();
    save.flag_bits[0] = kesh::le::read_u32(data);
    save.flag_bits[1] = kesh::le::read_u32(data + 4);
    g_current_land = data[kBitsBytes];
    const uint8_t confirm = data[kBitsBytes + 1];
    const size_t records = std::min((size - kHeadBytes) / sizeof(FieldLandRecord), std::size(save.lands));
    std::memcpy(static_cast<void *>(save.lands), data + kHeadBytes, records * sizeof(FieldLandRecord));
    kesh_native_srand(1);
    f.on_frame = [&f, confirm](int frame) {
        f.pads[0].device_type = CONTROLLER_DEVICE_DIGITAL;
        f.pads[0].repeat_buttons = 0;
        if (frame == kConfirmFrame && (confirm & 0x80) != 0) {
            g_wmap_cursor_column = confirm & 3;
            g_wmap_cursor_row = (confirm >> 2) & 3;
            f.pads[0].repeat_buttons = 0x2000;  // cross, in the pad's byte order
        }
        if (frame >= kFrames && g_wmap_exit_frame == 0) {
            g_wmap_exit_frame = 1;
        }
    };
    try {
        run_world_map();
    } catch (const std::runtime_error &) {
        // The visit failed through its checkpoint, with its line: a way out, not a finding.
    }
    return 0;
}
