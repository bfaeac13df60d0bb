// Any bytes as a resource entry's sprite frame, drawn by both frame renderers with a few record and part
// settings from the input's head. The entry holds exactly the frame's bytes and the primitive area is a
// buffer of its own, so AddressSanitizer sees any read past the frame or write past the area.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"

namespace {

constexpr size_t kControls = 6;  // mirror and layer, limit, part flags (2), area room (2)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kControls) {
        return 0;
    }
    static auto context = std::make_unique<FieldRenderContext>();
    const std::vector<uint8_t> frame(input + kControls, input + size);
    // The area: up to 4 KiB, so that both the pieces and the room check are exercised.
    const size_t room = (static_cast<size_t>(input[4]) | static_cast<size_t>(input[5]) << 8) & 0xFFF;
    std::vector<uint8_t> area(room + 1);
    FieldWorkspace &ws = field_workspace();
    ws.primitive_buffers[0] = area.data();
    ws.primitive_buffers[1] = area.data() + room;
    ws.top = area.data() + room + 1;
    FieldResourceEntry &entry = g_field_resource_entries[0];
    entry.start = const_cast<uint8_t *>(frame.data());
    entry.end = entry.start + frame.size();

    for (bool wide : {false, true}) {
        ClearOTagR(context->ordering_table, kFieldOrderingTableEntries);
        FieldActor actor{};
        actor.owner_slot = 48;
        actor.animation = input[0] & 0x80;
        actor.texture_slot = input[0] & 0x0F;
        actor.height = static_cast<int8_t>(input[1]);
        actor.next_height = input[2];
        actor.frame_ticks = input[3];
        FieldObjectPart part{};
        part.scale_xz = part.scale_y = FieldObjectPart::kFullSize;
        part.effect_flags = (input[1] & 1) != 0 ? 1u << 20 : 0;
        part.motion_flags = (input[2] & 1) != 0 ? 1u << 4 : 0;
        part.placement_flags = static_cast<uint32_t>(input[3] & 3) << 12;
        const int32_t limit = (input[0] >> 4) & 1;
        uint8_t *end = wide ? field_render_effect_frame16(&actor, area.data(), context->ordering_table,
                                                          frame.empty() ? nullptr : frame.data(), limit, &part)
                            : field_render_effect_frame8(&actor, area.data(), context->ordering_table,
                                                         frame.empty() ? nullptr : frame.data(), limit, &part);
        if (end < area.data() || end > area.data() + room) {
            __builtin_trap();
        }
    }
    entry = {};
    ws.primitive_buffers[0] = ws.primitive_buffers[1] = ws.top = nullptr;
    return 0;
}
