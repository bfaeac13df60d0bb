// The pair indicators: an animated quad at a fixed place of the screen for two party members who stand
// together, and the list of those pairs, which lend each other their partner abilities while the indicator
// runs.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/render/effect_strips.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/actor_hits.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"

#include <array>

// Plays a short animated quad while two party members stand close together, and keeps a list of
// those pairs for other code. Each update empties the list, counts the members present, then for
// each pair first settles its counter and then draws from it. The counters outlive the frame and
// carry the state: -2 apart, -1 run out, 0 and up the frame to show. Tracking starts or resets a
// counter, drawing advances and ends it, so a pair must part before its indicator can play again.
constexpr int32_t kSlots = 4;
constexpr int32_t kCorners = 4;

struct CornerPoint {
    int16_t x, y;
};

// Each indicator slot's four screen corners (field image).
extern CornerPoint g_field_pair_indicator_corners[kSlots][kCorners];

namespace {

constexpr int32_t kApart = -2;
constexpr int32_t kRunOut = -1;
// Frames 0..383 are drawn; a counter that reaches 384 becomes kRunOut instead.
constexpr int32_t kLastFrame = 384;
constexpr int32_t kSteadyFrames = 256;
constexpr int32_t kFadeStart = 767;
constexpr uint8_t kSteadyGrey = 255;
constexpr uint8_t kListEnd = 255;
constexpr uint32_t kApartFlags = FIELD_OBJECT_HELD | FIELD_OBJECT_NO_HIT_REACTION;
constexpr int32_t kMostDistance = 31;
constexpr uint16_t kPage = 0x27;  // (448, 0), 4-bit, additive
constexpr int16_t kPaletteX = 80, kPaletteY = 492;
constexpr int32_t kEntry = 3;
constexpr uint32_t kUMask = 0x00FF;
constexpr int32_t kVShift = 8;

// The counter each slot shows: slot 0 the pair of two members, slots 1..3 the three pairs of three.
constexpr std::array<int32_t, kSlots> kSlotCounters = {0, 0, 1, 2};
constexpr int32_t kTrioFirstSlot = 1;

bool present(int32_t member) { return g_field_actors[member].presence != FieldActor::kAbsent; }

// The range check comes first because the trio's indexes are read from the HUD order table and go
// on to index the actor arrays.
bool together(int32_t a, int32_t b) {
    if (a < 0 || a >= kFieldPartyMembers || b < 0 || b >= kFieldPartyMembers || !present(a) || !present(b)) {
        return false;
    }
    // The flags of both are merged, so one held member is enough to part the pair and reset its
    // counter.
    if (((g_field_object_states[a].flags | g_field_object_states[b].flags) & kApartFlags) != 0) {
        return false;
    }
    const FieldActor &first = g_field_actors[a];
    const FieldActor &second = g_field_actors[b];
    const Vec3i pa{first.x, first.y, first.z};
    const Vec3i pb{second.x, second.y, second.z};
    return field_get_position_distance(&pa, &pb) <= kMostDistance;
}

// Leaves the list without an end mark; the update writes it once after the last pair.
void list_pair(int32_t a, int32_t b) {
    const int32_t at = 2 * g_field_pair_indicator_count;
    g_field_pair_indicator_list[at] = static_cast<uint8_t>(a);
    g_field_pair_indicator_list[at + 1] = static_cast<uint8_t>(b);
    ++g_field_pair_indicator_count;
}

// One pair's counter: apart resets it; together starts it unless it has run out, and lists the pair.
void track_pair(int32_t a, int32_t b, int32_t counter) {
    int32_t &c = g_field_pair_indicator_counters[counter];
    if (!together(a, b)) {
        c = kApart;
        return;
    }
    // A pair that stays together after its run is neither restarted nor listed, so the list covers
    // only pairs whose indicator is still running.
    if (c == kRunOut) {
        return;
    }
    if (c == kApart) {
        c = 0;
    }
    list_pair(a, b);
}

}  // namespace

void field_draw_pair_indicator(int32_t slot, FieldRenderHalf *render) {
    if (slot < 0 || slot >= kSlots) {
        return;
    }
    // Slots 0 and 1 share counter 0, so a run under way there carries on when the party changes
    // between two and three members.
    int32_t &counter = g_field_pair_indicator_counters[kSlotCounters[static_cast<size_t>(slot)]];
    // The value before the increment is the one shown, so a new run begins with frame 0.
    const int32_t c = counter;
    if (c < 0) {
        return;
    }
    if (c >= kLastFrame) {
        counter = kRunOut;
        return;
    }
    // During a text session the counter holds and the same frame is drawn again.
    if (g_field_text_session_active == 0) {
        ++counter;
    }
    // Checked after the counter has moved: a full primitive buffer costs a quad, not time.
    if (!field_primitive_fits(render->primitive_cursor, sizeof(POLY_FT4))) {
        return;
    }
    auto *quad = reinterpret_cast<POLY_FT4 *>(render->primitive_cursor);
    *quad = POLY_FT4{};
    // SetPolyFT4 writes the whole code byte, so the semi-transparency bit has to be set after it.
    SetPolyFT4(quad);
    SetSemiTrans(quad, 1);
    // The fade meets the steady part without a jump and stays in a byte: frame 256 gives 255,
    // frame 257 gives 767 - 514 = 253, frame 383 gives 1. With additive blending, a darker grey
    // adds less until the quad vanishes.
    const auto grey = static_cast<uint8_t>(c <= kSteadyFrames ? kSteadyGrey : kFadeStart - 2 * c);
    quad->r0 = quad->g0 = quad->b0 = grey;
    const CornerPoint *corner = g_field_pair_indicator_corners[slot];
    uint16_t uv[kCorners];
    field_ribbon_frame_uv(static_cast<uint32_t>(c), uv);
    // Each packed coordinate holds u in its low byte and v in its high byte: 0x4020 gives u 0x20
    // and v 0x40.
    const auto u = [&](int32_t k) { return static_cast<uint8_t>(uv[k] & kUMask); };
    const auto v = [&](int32_t k) { return static_cast<uint8_t>(uv[k] >> kVShift); };
    quad->x0 = corner[0].x, quad->y0 = corner[0].y, quad->u0 = u(0), quad->v0 = v(0);
    quad->x1 = corner[1].x, quad->y1 = corner[1].y, quad->u1 = u(1), quad->v1 = v(1);
    quad->x2 = corner[2].x, quad->y2 = corner[2].y, quad->u2 = u(2), quad->v2 = v(2);
    quad->x3 = corner[3].x, quad->y3 = corner[3].y, quad->u3 = u(3), quad->v3 = v(3);
    quad->tpage = kPage;
    quad->clut = GetClut(kPaletteX, kPaletteY);
    field_link_primitive(&render->ordering_table[kEntry], quad);
    render->primitive_cursor += sizeof(POLY_FT4);
}

void field_update_pair_indicators(FieldRenderHalf *render) {
    g_field_pair_indicator_count = 0;
    // Marked empty before the early returns, which leave the counters as they are, so a run
    // resumes where it stopped.
    g_field_pair_indicator_list[0] = kListEnd;
    if (g_field_pair_indicators_disabled != 0 || g_field_scene_mode_bit == 0 || g_field_active_group == 0) {
        return;
    }
    std::array<int32_t, kFieldPartyMembers> members{};
    int32_t count = 0;
    for (int32_t member = 0; member < kFieldPartyMembers; ++member) {
        if (present(member)) {
            members[static_cast<size_t>(count++)] = member;
        }
    }
    if (count < 2) {
        return;
    }
    if (count == 2) {
        track_pair(members[0], members[1], 0);
        field_draw_pair_indicator(0, render);
    } else {
        const int32_t *order = g_field_party_hud_order;
        for (int32_t pair = 0; pair < kFieldPartyMembers; ++pair) {
            // The remainder closes the ring: positions 0 and 1, 1 and 2, then 2 and 0, drawn in
            // slots 1, 2 and 3.
            track_pair(order[pair], order[(pair + 1) % kFieldPartyMembers], pair);
            field_draw_pair_indicator(kTrioFirstSlot + pair, render);
        }
    }
    // Three pairs fill bytes 0..5, so the list needs a seventh byte for this mark.
    g_field_pair_indicator_list[2 * g_field_pair_indicator_count] = kListEnd;
}
