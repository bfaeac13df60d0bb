// The animation of a slot's effect meshes at the end of its effect advance: the owner group's palette
// cycling, then the mesh parts' texture scrolling and frame flipping, each change uploaded to video memory.
#include "game/src/overlays/field/render/effect_meshes.h"

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "src/gpu/graphics_boundary.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using namespace kesh::field_effects;

// Where an owner group's texture page and first CLUT row lie in video memory.
struct OwnerGroup {
    int16_t page_x;
    int16_t page_y;
    int16_t clut_row;
};
// Groups 0 and 1 belong to objects 0 and 1, and the last entry serves the other owners. The mesh
// renderer encodes the same places in its page and palette words, so both must change together.
constexpr OwnerGroup kOwnerGroups[kFieldMeshTextureOwners] = {{832, 256, 494}, {896, 256, 496}, {320, 0, 498}};

int owner_group(const FieldActorSlot &slot) { return std::min<int>(slot.owner_object_index, 2); }

// The buffers are read as 16-bit colours. Groups 0 and 1 have a row each, and group 2 uses the
// shared one.
uint16_t *clut_row_of(int group) {
    return reinterpret_cast<uint16_t *>(group < 2 ? g_field_actor_clut_buffers[group] : g_field_shared_clut_buffer);
}

// palette_animation: the period in track frames, the mode, the direction and the palette.
constexpr uint16_t kPalettePeriodMask = 0x000F;
constexpr uint16_t kPaletteModeMask = 0x0070;
constexpr uint16_t kPaletteUpBit = 0x0080;
constexpr uint16_t kPaletteNumberMask = 0x0F00;
constexpr uint32_t kCycleOnePalette = 2;
constexpr uint32_t kCycleWholeRow = 3;
constexpr int kPaletteColors = 16;
// A row holds 16 palettes of 16 colours.
constexpr int kRowColors = 256;

constexpr uint8_t kFirstMeshKind = 247;
constexpr uint8_t kLastMeshKind = 249;
constexpr uint32_t kScrollsBit = field_part_bits("behavior_flags", "texture_scrolls");
constexpr uint32_t kScrollDirectionMask = field_part_bits("track_flags", "texture_scroll_direction");
constexpr uint32_t kScrollStepMask = field_part_bits("track_flags", "texture_scroll_step");
constexpr uint32_t kFramesBit = field_part_bits("track_flags", "texture_frames");
// Compared with the direction number stored in track_flags, so the order of these names is part of
// the data format.
enum ScrollDirection : uint32_t { kUp, kDown, kLeft, kRight };
// Room for 8 rows of 255 words. A vertical scroll saves rows times width words here, so a larger
// step or a wider texture part would need a larger buffer.
constexpr int kMostScrollWords = 8 * 255;

void upload(int16_t x, int16_t y, int16_t w, int16_t h, const void *pixels) {
    const RECT area{x, y, w, h};
    kesh_graphics_upload(&area, pixels);
}

// Rows move up or down by s, or every row left or right by s words, each wrapping round.
void scroll(FieldMeshTexturePart &t, uint32_t direction, int s) {
    const int w = t.width;
    const int h = t.height;
    // Leaving here on an empty part also keeps s % h and s % w from dividing by zero.
    if (t.pixels == nullptr || w == 0 || h == 0) {
        return;
    }
    // The slot's own pixels are changed in place, so each scroll goes on from the result of the
    // last one.
    auto *p = const_cast<uint16_t *>(t.pixels);
    std::array<uint16_t, kMostScrollWords> saved{};
    if (direction == kUp || direction == kDown) {
        // A step beyond the height wraps: 6 rows in a part 4 high moves 2, and a step of exactly 4
        // moves none.
        const int rows = s % h;
        const size_t moved = static_cast<size_t>(rows) * w;
        const size_t total = static_cast<size_t>(h) * w;
        if (direction == kUp) {
            std::copy_n(p, moved, saved.begin());
            // Source and destination overlap, hence memmove; the rows it overwrites were saved
            // first and go back in at the other end.
            std::memmove(p, p + moved, (total - moved) * sizeof(uint16_t));
            std::copy_n(saved.begin(), moved, p + total - moved);
        } else {
            std::copy_n(p + total - moved, moved, saved.begin());
            std::memmove(p + moved, p, (total - moved) * sizeof(uint16_t));
            std::copy_n(saved.begin(), moved, p);
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        uint16_t *row = p + static_cast<size_t>(y) * w;
        const int k = s % w;
        if (direction == kLeft) {
            std::rotate(row, row + k, row + w);
        } else {
            // Turning right by k is turning left by w - k. With k = 0 the middle is the end of the
            // row, which std::rotate leaves as it is.
            std::rotate(row, row + w - k, row + w);
        }
    }
}

}  // namespace

void field_update_actor_palette_animation(FieldActorSlot *slot) {
    const auto *animation = static_cast<const FieldAnimationDef *>(slot->animation);
    if (animation == nullptr) {
        return;
    }
    const uint16_t a = animation->palette_animation;
    const int period = a & kPalettePeriodMask;
    // Period 0 switches the cycling off and must be tested before the remainder is taken. A period
    // of 4 turns the colours at frames 0, 4, 8 and so on.
    if (period == 0 || slot->track_frames[0] % period != 0) {
        return;
    }
    const uint32_t mode = word_field<uint16_t>(a, kPaletteModeMask);
    if (mode != kCycleOnePalette && mode != kCycleWholeRow) {
        return;
    }
    const int group = owner_group(*slot);
    // The palette number counts in single-palette mode alone; the whole row starts at colour 0.
    // Palette 3, for example, starts at colour 48.
    const int palette = mode == kCycleOnePalette ? word_field<uint16_t>(a, kPaletteNumberMask) : 0;
    const int colors = mode == kCycleOnePalette ? kPaletteColors : kRowColors;
    uint16_t *first = clut_row_of(group) + palette * kPaletteColors;
    // Colour 0 stays; the others turn one place.
    if ((a & kPaletteUpBit) == 0) {
        // The colour at 2 moves to 1 and the one at 1 goes to the end. In whole-row mode colours 1
        // to 255 form a single ring, so the first colours of palettes 1 to 15 move as well.
        std::rotate(first + 1, first + 2, first + colors);
    } else {
        std::rotate(first + 1, first + colors - 1, first + colors);
    }
    // Sends just the colours that turned: 16 or 256 wide and one row high.
    upload(static_cast<int16_t>(palette * kPaletteColors), kOwnerGroups[group].clut_row, static_cast<int16_t>(colors), 1,
           first);
}

// Works on the slot's mesh data rather than on records. Parts of the same kind share one mesh, so
// if two of them scroll, its pixels move twice in one call.
void field_animate_mesh_textures(FieldActorSlot *slot, FieldObjectPart *parts, int32_t part_count) {
    auto *meshes = static_cast<FieldMeshResource *>(slot->meshes);
    if (meshes == nullptr || parts == nullptr) {
        return;
    }
    const OwnerGroup &group = kOwnerGroups[owner_group(*slot)];
    const int32_t count = std::min<int32_t>(part_count, FieldActorSlot::kParts);
    for (int32_t p = 0; p < count; ++p) {
        const FieldObjectPart &part = parts[p];
        if (part.effect_kind < kFirstMeshKind || part.effect_kind > kLastMeshKind) {
            continue;
        }
        // Kind 249 is mesh 0 and kind 247 mesh 2, the same mapping as in the render pass.
        FieldMeshResource &mesh = meshes[kLastMeshKind - part.effect_kind];
        const int texture_parts = std::min<int>(mesh.texture_part_count, kFieldMeshTextureParts);
        if (texture_parts == 0 || mesh.texture_parts == nullptr) {
            continue;
        }
        if ((part.behavior_flags & kScrollsBit) != 0) {
            const uint32_t direction = word_field(part.track_flags, kScrollDirectionMask);
            // The stored step counts from zero, so 0 scrolls by one row or word.
            const int s = static_cast<int>(word_field(part.track_flags, kScrollStepMask)) + 1;
            for (int i = 0; i < texture_parts; ++i) {
                FieldMeshTexturePart &t = mesh.texture_parts[i];
                scroll(t, direction, s);
                upload(static_cast<int16_t>(group.page_x + t.x), static_cast<int16_t>(group.page_y + t.y), t.width,
                       t.height, t.pixels);
            }
        }
        // The period is tested for zero before it is used as a divisor. This runs after the
        // scroll, so a part with both flags ends with the chosen frame in the first rectangle.
        if ((part.track_flags & kFramesBit) != 0 && part.texture_frame_period != 0 &&
            field_get_track_counter_modulo(slot, part.texture_frame_period) == 0) {
            // Incremented before use, so from a counter of 0 a mesh with three texture parts shows
            // 1, 2, 0, 1. The counter belongs to the part, not to the mesh.
            const uint8_t counter = ++slot->mesh_texture_frames[p];
            const FieldMeshTexturePart &frame = mesh.texture_parts[counter % texture_parts];
            const FieldMeshTexturePart &shown = mesh.texture_parts[0];
            // A frame is shown only in a rectangle of its own size: it holds no more pixels than that.
            if (frame.width == shown.width && frame.height == shown.height && frame.pixels != nullptr) {
                upload(static_cast<int16_t>(group.page_x + shown.x), static_cast<int16_t>(group.page_y + shown.y),
                       shown.width, shown.height, frame.pixels);
            }
        }
    }
}
