// The battle's HUD panels: one a present party member, the boss's at the bottom of the screen and small
// enemy panels that follow an enemy for a while after its hit points changed; and the party portraits.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/gpu.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kPartyPanels = 3;
constexpr int kFirstEnemy = 3;
constexpr uint8_t kGrey = 128;
constexpr uint8_t kSpriteCode = 0x64;  // a textured sprite, its texels scaled by its colour
constexpr uint8_t kSemiTransparentCode = 0x02;

// The HUD's texture page (x 960, y 256) with its CLUTs, and where each sprite lies in it.
constexpr uint32_t kHudDrawMode = 0xE100001F;
// Packs a CLUT position the way the PlayStation GPU takes it: x in steps of 16 pixels in the low
// six bits, the row above them. Row 480 at x 256 gives 480 * 64 + 16 = 30736. An x that is not a
// multiple of 16 is rounded down.
constexpr uint16_t clut_word(int row, int x) { return static_cast<uint16_t>(row * 64 + x / 16); }
constexpr uint16_t kHudClut = clut_word(480, 256);
constexpr uint16_t kBlinkClut = clut_word(481, 256);

// Offsets within one 256-texel page fit a byte, but the boss frame is 256 wide, so the sizes need
// 16 bits.
struct SpriteArea {
    uint8_t u, v;
    int16_t w, h;
};
constexpr SpriteArea kPartyFrame = {0, 16, 88, 24};
constexpr SpriteArea kThirdMemberFrame = {0, 40, 88, 24};
constexpr SpriteArea kBossFrame = {0, 0, 256, 16};
constexpr SpriteArea kEnemyFrame = {0, 64, 64, 16};
constexpr uint8_t kDigitU = 88;
constexpr uint8_t kDigitV = 21;
constexpr int16_t kDigitW = 8;
constexpr int16_t kDigitH = 11;
// Drawn as if it were a digit: cell 10 of the strip, at u = 88 + 8 * 10 = 168, right after the
// nine.
constexpr int kPercentSign = 10;
constexpr uint8_t kBlinkU = 88;
constexpr uint8_t kBlinkV = 32;
constexpr int16_t kBlinkSize = 16;

// The portraits: each member's texture page, with the CLUT rows of the party and of the golems.
constexpr uint32_t kPortraitDrawMode = 0xE1000020;
// Added to kPortraitDrawMode. The low four bits choose the page in steps of 64 pixels, so 14 is x
// 896, and the bit for y 256 stays clear. The 24 rows from v 232 are the last ones of the page.
constexpr uint32_t kPortraitPages[kPartyPanels] = {14, 12, 11};
constexpr uint8_t kPortraitV = 232;
constexpr int16_t kPortraitSize = 24;
constexpr int kPortraitClutRow = 500;
constexpr int kGolemPortraitClutRow = 495;
constexpr int kGolemPortraitClutX = 256;
constexpr uint8_t kFirstGolemCharacter = 65;

// The layouts by the number of members shown.
struct Point {
    int32_t x, y;
};
constexpr Point kOnePanel = {112, 16};
constexpr Point kTwoPanels[2] = {{56, 16}, {164, 16}};
constexpr Point kThreePanels[3] = {{8, 28}, {112, 4}, {216, 28}};
constexpr Point kBossPanel = {32, 192};

// The enemy panels: shown for a while after a change, at the enemy, within the screen.
constexpr uint32_t kEnemyPanelFrames = 20;
// Taken off after the clamp, so an enemy at screen x 10 is moved to 32 and its panel starts at 4;
// the rightmost start is 288 - 28 = 260.
constexpr int32_t kEnemyPanelHalfWidth = 28;
constexpr int32_t kEnemyPanelLeft = 32;
constexpr int32_t kEnemyPanelRight = 288;
constexpr int32_t kEnemyPanelTop = 16;
constexpr int32_t kEnemyPanelBottom = 208;
constexpr uint32_t kObjectStaysOnAnchor = 0x100;  // of flags: the panel follows the actor, not its effect
constexpr uint8_t kUnanchoredEffectKind = 47;
constexpr uint8_t kEffectKindMask = 127;

// The panel's bars.
constexpr Point kPartyBarOffset = {29, 9};
constexpr Point kBossBarOffset = {15, 6};
constexpr Point kEnemyBarOffset = {4, 6};
constexpr int32_t kPartyBarWidth = 54;
constexpr int32_t kBossBarWidth = 227;
constexpr int32_t kEnemyBarWidth = 54;
constexpr int32_t kBarHeight = 3;
constexpr uint32_t kDarkMask = 0x3F3F3F;
constexpr uint32_t kDimMask = 0x7F7F7F;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kReviveGrey = 0x202020;

// The gauge line and the blink and shake animations.
constexpr Point kGaugeOffset = {24, 16};
constexpr int32_t kGaugeLength = 35;
constexpr int32_t kGaugeFull = 255;
constexpr int32_t kGaugeBlinkBit = 8;  // of g_frame_counter
constexpr Point kBlinkOffset = {34, -6};
constexpr int32_t kBlinkFrames = 6;
constexpr int32_t kBlinkHeld = 5;
constexpr int32_t kBlinkChanceMask = 63;
constexpr int32_t kShakeFrames = 6;
// Lies outside the frames 0..5, so the shake functions take it as no shake running.
constexpr uint8_t kStill = 255;
constexpr int32_t kDigitHundreds = 48;
constexpr int32_t kDigitTens = 55;
constexpr int32_t kDigitUnits = 62;
constexpr int32_t kDigitPercent = 69;

struct Colour {
    uint8_t r, g, b;
};
// Red is the lowest byte: kRed, 0x0000FF, becomes {255, 0, 0}. The top byte of the word is
// dropped.
Colour colour_of(uint32_t word) {
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16)};
}

// The panel being drawn: its primitives go after the cursor, while they fit.
class Panel {
public:
    // Keeps no cursor of its own: each primitive is placed at the render half's current cursor, so
    // code that moves that cursor directly, as the portrait does, can be mixed with calls on the
    // panel.
    explicit Panel(FieldRenderHalf *render) : render_(render) {}

    // Reserves room for one primitive and remembers the ordering table entry for the link() that
    // must follow before the next add(). When the buffer is full it returns null and leaves the
    // cursor alone, and the callers then leave out just that primitive.
    template <typename Prim>
    Prim *add(int entry) {
        if (!field_primitive_fits(render_->primitive_cursor, sizeof(Prim))) {
            return nullptr;
        }
        auto *prim = reinterpret_cast<Prim *>(render_->primitive_cursor);
        render_->primitive_cursor += sizeof(Prim);
        pending_entry_ = entry;
        return prim;
    }
    // Called once the primitive is filled in; it uses the entry of the latest add(), so two adds
    // in a row would lose the first one's entry.
    void link(void *prim) { field_link_primitive(&render_->ordering_table[pending_entry_], prim); }

    void sprite(uint8_t code, int32_t x, int32_t y, const SpriteArea &area, uint16_t clut) {
        if (auto *s = add<SPRT>(kFieldHudEntry)) {
            SetSprt(s);
            // SetSprt writes a code of its own, so the caller's code, which may carry the
            // semi-transparent bit, has to be stored after it.
            s->code = code;
            s->r0 = s->g0 = s->b0 = kGrey;
            s->x0 = static_cast<int16_t>(x);
            s->y0 = static_cast<int16_t>(y);
            s->u0 = area.u;
            s->v0 = area.v;
            s->w = area.w;
            s->h = area.h;
            s->clut = clut;
            link(s);
        }
    }
    void draw_mode(uint32_t word) {
        if (auto *mode = add<DR_TPAGE>(kFieldHudEntry)) {
            mode->len = 1;
            mode->code[0] = word;
            link(mode);
        }
    }
    // A bar slanted down-left by its height: top-left, top-right, bottom-left and bottom-right colours.
    void bar(int32_t from, int32_t to, int32_t y, const uint32_t (&colours)[4]) {
        if (auto *p = add<POLY_G4>(kFieldHudEntry)) {
            SetPolyG4(p);
            set_corners(*p, from, to, y);
            const Colour c0 = colour_of(colours[0]), c1 = colour_of(colours[1]), c2 = colour_of(colours[2]),
                         c3 = colour_of(colours[3]);
            p->r0 = c0.r, p->g0 = c0.g, p->b0 = c0.b;
            p->r1 = c1.r, p->g1 = c1.g, p->b1 = c1.b;
            p->r2 = c2.r, p->g2 = c2.g, p->b2 = c2.b;
            p->r3 = c3.r, p->g3 = c3.g, p->b3 = c3.b;
            link(p);
        }
    }
    // Goes into its own ordering table entry, apart from the rest of the panel, so its depth
    // against the bars does not depend on the order of the calls in draw_bars.
    void marker(int32_t from, int32_t to, int32_t y, uint32_t colour) {
        if (auto *p = add<POLY_F4>(kFieldHudMarkerEntry)) {
            SetPolyF4(p);
            set_corners(*p, from, to, y);
            const Colour c = colour_of(colour);
            p->r0 = c.r, p->g0 = c.g, p->b0 = c.b;
            link(p);
        }
    }
    void line(int32_t x0, int32_t x1, int32_t y, Colour from, Colour to) {
        if (auto *l = add<LINE_G2>(kFieldHudEntry)) {
            SetLineG2(l);
            l->x0 = static_cast<int16_t>(x0);
            l->x1 = static_cast<int16_t>(x1);
            l->y0 = l->y1 = static_cast<int16_t>(y);
            l->r0 = from.r, l->g0 = from.g, l->b0 = from.b;
            l->r1 = to.r, l->g1 = to.g, l->b1 = to.b;
            link(l);
        }
    }

private:
    template <typename Poly>
    static void set_corners(Poly &p, int32_t from, int32_t to, int32_t y) {
        // Read from the shared bar settings, which field_draw_actor_hud_panel stores before it
        // draws. With a height of 3, a bar from 100 to 154 at y 20 has its lower corners at 97 and
        // 151, y 23.
        const int32_t h = g_field_hud_bar_height;
        p.x0 = static_cast<int16_t>(from);
        p.y0 = static_cast<int16_t>(y);
        p.x1 = static_cast<int16_t>(to);
        p.y1 = static_cast<int16_t>(y);
        p.x2 = static_cast<int16_t>(from - h);
        p.y2 = static_cast<int16_t>(y + h);
        p.x3 = static_cast<int16_t>(to - h);
        p.y3 = static_cast<int16_t>(y + h);
    }

    FieldRenderHalf *render_;
    int pending_entry_ = kFieldHudEntry;
};

// Both records must agree: the actor is on the map and the player record is active.
bool member_shown(int k) {
    return g_field_actors[k].presence != FieldActor::kAbsent && g_field_player_records[k].head.active();
}

bool third_member_is_golem() { return g_field_player_records[2].character_id >= kFirstGolemCharacter; }

// This index comes from the HUD word and need not equal the slot. The kind picks the frame, bar
// size, portrait and gauge, while the slot picks the shake, blink, percentage and revive bar.
uint32_t panel_kind(const FieldObjectState &object) {
    return word_field(static_cast<uint32_t>(object.hud.word), FieldHudWord::kObjectIndexMask);
}

// The list ends at the first kFieldNoTarget or, when it is full, at the end of the array; entries
// behind the terminator are not looked at.
bool in_pair_list(int32_t slot) {
    for (uint8_t object : g_field_pair_indicator_list) {
        if (object == kFieldNoTarget) {
            return false;
        }
        if (object == slot) {
            return true;
        }
    }
    return false;
}

// Plays the offsets backwards, one step a call: a frame of 5 returns entries 5, 4, 3, 2, 1 and 0,
// then the frame becomes kStill and the offset stays 0. The step is taken by drawing, so drawing a
// member's panel twice in a frame would run the shake at double speed.
int32_t shake(uint8_t &frame) {
    if (frame >= kShakeFrames) {
        return 0;
    }
    const int32_t offset = g_field_hud_shake_offsets[frame];
    frame = frame == 0 ? kStill : static_cast<uint8_t>(frame - 1);
    return offset;
}

// The same countdown as shake(), on a signed global counter, so negative values have to be ruled
// out as well before the table is read.
int32_t boss_shake() {
    int32_t &frame = g_field_boss_hud_shake_frame;
    if (frame < 0 || frame >= kShakeFrames) {
        return 0;
    }
    const int32_t offset = g_field_hud_shake_offsets[frame];
    frame = frame == 0 ? kStill : frame - 1;
    return offset;
}

// The counter runs 0 to 5 through the blink's pictures, then rests at 6, which shows picture 0.
// From rest a new blink starts with a chance of 1 in 64 a call, or at once for a slot in the pair
// list, which therefore blinks without a pause: 0, 1, 2, 3, 4, 5, 0. Such a slot makes no random
// draw.
void draw_blink(Panel &panel, int32_t x, int32_t y, int32_t slot) {
    int32_t &counter = g_field_hud_blink_frames[slot];
    if (counter < kBlinkHeld) {
        ++counter;
    } else {
        if (counter == kBlinkHeld) {
            counter = kBlinkFrames;
        }
        if (in_pair_list(slot) || (kesh_native_rand() & kBlinkChanceMask) == 0) {
            counter = 0;
        }
    }
    const int32_t frame = counter < kBlinkFrames ? counter : 0;
    panel.sprite(kSpriteCode, x + kBlinkOffset.x, y + kBlinkOffset.y,
                 {static_cast<uint8_t>(kBlinkU + kBlinkSize * frame), kBlinkV, kBlinkSize, kBlinkSize}, kBlinkClut);
}

void draw_digit(Panel &panel, int32_t x, int32_t y, int digit) {
    panel.sprite(kSpriteCode, x, y, {static_cast<uint8_t>(kDigitU + kDigitW * digit), kDigitV, kDigitW, kDigitH}, kHudClut);
}

// Rounds down, but anything left shows at least 1: 1 of 400 is 0 by division and is drawn as 1%. A
// maximum of 0 is not divided by.
void draw_percentage(Panel &panel, int32_t x, int32_t y, const FieldObjectState &object) {
    const uint32_t current = object.current_hp.value();
    const uint32_t maximum = object.maximum_hp;
    uint32_t p = maximum != 0 ? current * 100 / maximum : current * 100;
    if (current != 0) {
        p = std::max<uint32_t>(p, 1);
    }
    // Kept from before the hundreds are taken off, so that the zero in the middle is still drawn:
    // for 105, p becomes 5, but shown is 105 and the tens digit 0 appears.
    const uint32_t shown = p;
    if (shown >= 100) {
        // The cap keeps the digit inside the strip; a quotient of 10 would pick the percent sign.
        draw_digit(panel, x + kDigitHundreds, y, static_cast<int>(std::min<uint32_t>(p / 100, 9)));
        p %= 100;
    }
    if (shown >= 10) {
        draw_digit(panel, x + kDigitTens, y, static_cast<int>(p / 10));
    }
    draw_digit(panel, x + kDigitUnits, y, static_cast<int>(p % 10));
    draw_digit(panel, x + kDigitPercent, y, kPercentSign);
}

// Gives one channel of the line's far end. A channel equal in both colours stays; otherwise it
// follows the intensity, falling when the second colour has 0 there and rising when it does not.
// At intensity 100 a channel going from 255 to 0 gives 155, and one going from 0 to 255 gives 100.
// The intensity must already be limited to 255.
uint8_t gauge_channel(uint8_t a, uint8_t b, int32_t intensity) {
    if (a == b) {
        return a;
    }
    return static_cast<uint8_t>(b == 0 ? kGaugeFull - intensity : intensity);
}

void draw_gauge(Panel &panel, int32_t x, int32_t y, uint32_t kind, const FieldObjectState &object) {
    int32_t intensity = 0;
    const uint32_t *colours = nullptr;
    if (kind <= 1) {
        if (object.hud.word & FieldHudWord::kShowTechniqueGaugeBit) {
            intensity = object.technique_gauge;
            // Testing bit 8 of the frame counter swaps the two colour sets every 8 frames while
            // the gauge is full.
            const bool blinking_full = intensity == kGaugeFull && (g_frame_counter & kGaugeBlinkBit) != 0;
            colours = blinking_full ? g_field_hud_full_status_colors : g_field_hud_status_colors;
        } else {
            intensity = object.action_charge;
            colours = g_field_hud_effect_colors;
        }
    } else if (third_member_is_golem()) {
        intensity = object.technique_gauge;
        colours = g_field_hud_companion_status_colors;
    }
    // Limited before use, since both the line's length and the colour arithmetic count on 255 as
    // the full value.
    intensity = std::min(intensity, kGaugeFull);
    if (colours == nullptr || intensity == 0) {
        return;
    }
    const Colour a = colour_of(colours[0]);
    const Colour b = colour_of(colours[1]);
    const Colour end = {gauge_channel(a.r, b.r, intensity), gauge_channel(a.g, b.g, intensity),
                        gauge_channel(a.b, b.b, intensity)};
    const int32_t x0 = x + kGaugeOffset.x;
    // The length grows with the gauge: 128 gives 128 * 35 / 255 = 17 pixels. The far colour moves
    // with it, so a short line shows just the start of the blend.
    panel.line(x0, x0 + intensity * kGaugeLength / kGaugeFull, y + kGaugeOffset.y, a, end);
}

// Layers 0 to 3 use colours 0 to 3; from there on the colours alternate between 2 and 3, so layer
// 4 gets 2, layer 5 gets 3 and layer 6 gets 2. Neighbouring layers thus never share an index.
uint32_t layer_colour(uint32_t layer) {
    return g_field_hud_hp_colors[(layer & 3) | (layer >= 3 ? 2 : 0)];
}

// The bars, the revive bar or the change markers of a panel whose bars start at (bx, by).
void draw_bars(Panel &panel, int32_t bx, int32_t by, int32_t slot, FieldObjectState &object, int32_t hp_per_bar) {
    const int32_t width = g_field_hud_bar_width;
    // At least 1, because it divides below.
    const int32_t h = std::max(hp_per_bar, 1);
    // Places a value within its own layer. With 100 points a bar and a width of 54, 250 leaves 50,
    // which is 27 pixels from the start. An exact multiple such as 200 lands on the start itself.
    const auto position = [&](uint32_t v) { return bx + static_cast<int32_t>(v % static_cast<uint32_t>(h)) * width / h; };
    const uint32_t current = object.current_hp.value();
    uint32_t displayed = object.hp_display.value();

    // For a knocked-down member with a revive delay, the time gone by replaces the hit point bars.
    // The check for a zero delay also protects the division. The change markers below are still
    // handled.
    if (slot < kPartyPanels && g_field_player_records[slot].revive_delay != 0 &&
        g_field_actors[slot].command == FIELD_ACTOR_COMMAND_KNOCKED_DOWN) {
        const FieldPlayerRecord &record = g_field_player_records[slot];
        panel.bar(bx, bx + record.revive_time * width / record.revive_delay, by,
                  {kReviveGrey, kWhite, kReviveGrey, kWhite});
    } else if (current != 0) {
        const uint32_t layer = current / static_cast<uint32_t>(h);
        const uint32_t colour = layer_colour(layer);
        // When the shown value is a full layer or more above the current one, the markers cover
        // the whole width and this bar is left out. If the shown value is lower, the unsigned
        // difference turns negative in the cast and the bar is drawn.
        if (static_cast<int32_t>(displayed - current) < h) {
            panel.bar(bx, position(current), by, {colour & kDarkMask, colour & kDimMask, colour, colour});
        }
        // A full-width bar of the next lower layer stands behind the partial one. At 200 points
        // with 100 a bar, the partial bar of layer 2 has no width and this full bar of layer 1 is
        // what shows.
        if (current >= static_cast<uint32_t>(h)) {
            const uint32_t under = layer_colour(layer - 1);
            panel.bar(bx, bx + width, by, {under & kDarkMask, under, under & kDimMask, under});
        }
    }

    if (displayed == current) {
        return;
    }
    const bool rising = displayed < current;
    const uint32_t gap = rising ? current - displayed : displayed - current;
    // Closes about a third of the gap a call, with a step of 1 for small gaps, so the value slows
    // down near the end yet still arrives and cannot overshoot. A fall of 100 goes down by 33,
    // then by 67 / 3 = 22.
    const uint32_t step = gap < (rising ? 3u : 4u) ? 1 : gap / 3;
    displayed = rising ? displayed + step : displayed - step;
    // The same word holds the enemy panel's timer and the boss mark, so just the value bits are
    // replaced.
    object.hp_display.word = (object.hp_display.word & ~FieldValueWord::kValueMask) | (displayed & FieldValueWord::kValueMask);

    const uint32_t colour = rising ? kWhite : kRed;
    const auto mark = [&](int32_t from, int32_t to) {
        // A rise too small to cover a pixel is widened to one so that it stays visible.
        if (rising && from == to) {
            ++to;
        }
        panel.marker(from, to, by, colour);
    };
    if (displayed / static_cast<uint32_t>(h) == current / static_cast<uint32_t>(h)) {
        mark(position(displayed), position(current));
    } else {
        // A loss across a layer border needs two pieces. With 100 points a bar and a width of 54,
        // going from 124 shown to 80 current marks 0 to 12, the rest of the upper layer, and 43 to
        // 54, the part lost from the lower one.
        mark(bx, position(displayed));
        const bool whole_layer = static_cast<int32_t>(displayed - current) >= h;
        mark(whole_layer ? bx : position(current), bx + width);
    }
}

// An enemy panel's anchor: the actor, or the effect record it shows while its sprite is hidden.
void enemy_anchor(int i, int32_t &x, int32_t &y, int32_t &z) {
    const FieldActor &actor = g_field_actors[i];
    const FieldObjectState &object = g_field_object_states[i];
    x = actor.x, y = actor.y, z = actor.z;
    // The index is checked against the table before use; an index outside it means no effect, and
    // the actor's own position stands.
    if ((object.flags & kObjectStaysOnAnchor) == 0 && object.contact.animation_hidden() &&
        object.linked_effect_index < std::size(g_field_effect_records)) {
        const FieldMotionRecord &effect = g_field_effect_records[object.linked_effect_index];
        if ((effect.facing_or_reward_kind & kEffectKindMask) != kUnanchoredEffectKind) {
            x = effect.x, y = effect.y, z = effect.z;
        }
    }
}

void draw_enemy_panels(FieldRenderHalf *render) {
    bool boss_drawn = false;
    for (int i = kFirstEnemy; i < kFieldActors; ++i) {
        FieldObjectState &object = g_field_object_states[i];
        const uint32_t group = object.group.group();
        if (group == 0 || static_cast<int32_t>(group) != g_field_active_group ||
            g_field_actors[i].presence == FieldActor::kAbsent) {
            continue;
        }
        if (object.hp_display.boss()) {
            // One boss panel at most is drawn, for the first boss whose shown value is not yet 0.
            // Testing the shown value rather than the current one keeps the panel up while the bar
            // drains after the last hit.
            if (!boss_drawn && object.hp_display.value() != 0) {
                boss_drawn = true;
                field_draw_actor_hud_panel(kBossPanel.x, kBossPanel.y, i, render, kFieldHudBossHpPerBar);
            }
            continue;
        }
        if (object.hp_display.value() != object.current_hp.word) {
            // Set back to 20 on each frame that finds a difference. The last such frame leaves 19,
            // so the panel is drawn for 19 more frames once the shown value has caught up.
            object.hp_display.word = with_word_field(object.hp_display.word, FieldValueWord::kPanelTimerMask, kEnemyPanelFrames);
        }
        const uint32_t timer = word_field(object.hp_display.word, FieldValueWord::kPanelTimerMask);
        if (timer == 0) {
            continue;
        }
        int32_t x = 0, y = 0, z = 0;
        enemy_anchor(i, x, y, z);
        const FieldScreenPoint p = field_screen_point(x, y, z);
        const int32_t sx = std::clamp(p.x, kEnemyPanelLeft, kEnemyPanelRight);
        const int32_t sy = std::clamp(p.y, kEnemyPanelTop, kEnemyPanelBottom);
        field_draw_actor_hud_panel(sx - kEnemyPanelHalfWidth, sy, i, render, kFieldHudHpPerBar);
        // The word has to be read again here: draw_bars has moved its value bits during the call,
        // and writing back an earlier copy would undo that step.
        const uint32_t left = word_field(object.hp_display.word, FieldValueWord::kPanelTimerMask);
        object.hp_display.word = with_word_field(object.hp_display.word, FieldValueWord::kPanelTimerMask, left - 1);
    }
}

}  // namespace

// Draws the party first, in a layout chosen by how many members are shown, then the enemies.
// Because the drawing calls also advance the shakes, blinks, shown hit points and panel timers,
// this is meant to run once a frame.
void field_draw_actor_hud(FieldRenderHalf *render) {
    int shown[kPartyPanels];
    int count = 0;
    for (int k = 0; k < kPartyPanels; ++k) {
        if (!member_shown(k)) {
            continue;
        }
        shown[count++] = k;
        const int16_t command = g_field_actors[k].command;
        if (command != FIELD_ACTOR_COMMAND_ACTION && command != FIELD_ACTOR_COMMAND_INSTRUMENT) {
            // The flag is just raised here, not cleared; during the two commands tested above it
            // keeps the value it had, and draw_gauge picks the gauge by it.
            g_field_object_states[k].hud.set_show_technique_gauge(true);
        }
    }
    if (count == 1) {
        field_draw_actor_hud_panel(kOnePanel.x, kOnePanel.y, shown[0], render, kFieldHudHpPerBar);
    } else if (count == 2) {
        for (int i = 0; i < 2; ++i) {
            field_draw_actor_hud_panel(kTwoPanels[i].x, kTwoPanels[i].y, shown[i], render, kFieldHudHpPerBar);
        }
    } else if (count == 3) {
        for (int i = 0; i < 3; ++i) {
            // With three members the places follow this order table instead of the member numbers;
            // an entry outside 0..2 leaves its place empty.
            const int32_t member = g_field_party_hud_order[i];
            if (member >= 0 && member < kPartyPanels) {
                field_draw_actor_hud_panel(kThreePanels[i].x, kThreePanels[i].y, member, render, kFieldHudHpPerBar);
            }
        }
    }
    if (g_field_scene_mode_bit != 0 && g_field_battle_entry_state == 0) {
        draw_enemy_panels(render);
    }
}

// Stores the bar width, offsets and height in globals that draw_bars and the polygon code read
// back, so those assignments must come before the bars are drawn. Each call overwrites the
// settings of the panel before it.
void field_draw_actor_hud_panel(int32_t x, int32_t y, int32_t slot, FieldRenderHalf *render, int32_t hp_per_bar) {
    if (slot < 0 || slot >= kFieldActors) {
        return;
    }
    FieldObjectState &object = g_field_object_states[slot];
    const bool party = slot < kPartyPanels;
    if (party) {
        // Applied to y before anything is drawn, so that portrait, digits, bars and frame all
        // shake together.
        y += shake(g_field_player_records[slot].hit_state);
    } else if (object.hp_display.boss()) {
        y += boss_shake();
    }
    Panel panel(render);
    const uint32_t kind = panel_kind(object);
    SpriteArea frame = kEnemyFrame;
    Point bar_offset = kEnemyBarOffset;
    g_field_hud_bar_width = kEnemyBarWidth;
    if (kind < kPartyPanels) {
        bar_offset = kPartyBarOffset;
        g_field_hud_bar_width = kPartyBarWidth;
        frame = kind == 2 && !third_member_is_golem() ? kThirdMemberFrame : kPartyFrame;
        // The returned cursor must be stored before the panel adds anything, or the next primitive
        // would overwrite the portrait.
        render->primitive_cursor = field_emit_actor_portrait(render->primitive_cursor,
                                                             &render->ordering_table[kFieldHudEntry],
                                                             static_cast<int32_t>(kind), x, y);
    } else if (object.hp_display.boss()) {
        bar_offset = kBossBarOffset;
        g_field_hud_bar_width = kBossBarWidth;
        frame = kBossFrame;
    }
    g_field_hud_bar_offset_x = bar_offset.x;
    g_field_hud_bar_offset_y = bar_offset.y;
    g_field_hud_bar_height = kBarHeight;

    if (party) {
        draw_blink(panel, x, y, slot);
        draw_percentage(panel, x, y, object);
    }
    draw_gauge(panel, x, y, kind, object);
    draw_bars(panel, x + bar_offset.x, y + bar_offset.y, slot, object, hp_per_bar);
    panel.sprite(kSpriteCode | kSemiTransparentCode, x, y, frame, kHudClut);
    // Linked after the sprites that need it, as with the portrait's draw mode: in a PlayStation
    // ordering table the primitive linked last to an entry is drawn first, so the page is set
    // before they are drawn. By the same rule the frame lies beneath the bars, gauge and digits.
    panel.draw_mode(kHudDrawMode);
}

// Checks the room for sprite and draw mode together, so a portrait is never left without its
// texture page. If the member is out of range or the room is short, it returns the cursor
// unchanged and links nothing.
uint8_t *field_emit_actor_portrait(uint8_t *cursor, OT_TYPE *entry, int32_t member, int32_t x, int32_t y) {
    if (member < 0 || member >= kPartyPanels || !field_primitive_fits(cursor, sizeof(SPRT) + sizeof(DR_TPAGE))) {
        return cursor;
    }
    const FieldActor &actor = g_field_actors[member];
    // Each member has a CLUT row, and the palette number picks the 16-colour block in it: member 1
    // with palette 3 uses row 501 at x 48.
    uint16_t clut = clut_word(kPortraitClutRow + member,
                              static_cast<int>(word_field(actor.control.word, FieldActorControl::kPaletteMask)) * 16);
    if (member == 2 && third_member_is_golem()) {
        // A golem in the third place takes its colours from another block, where the colour number
        // picks the row: colour 2 is row 497 at x 256.
        clut = clut_word(kGolemPortraitClutRow + static_cast<int>(actor.control.golem_color()), kGolemPortraitClutX);
    }
    auto *s = reinterpret_cast<SPRT *>(cursor);
    SetSprt(s);
    s->r0 = s->g0 = s->b0 = kGrey;
    s->x0 = static_cast<int16_t>(x);
    s->y0 = static_cast<int16_t>(y);
    s->u0 = 0;
    s->v0 = kPortraitV;
    s->w = s->h = kPortraitSize;
    s->clut = clut;
    field_link_primitive(entry, s);
    auto *mode = reinterpret_cast<DR_TPAGE *>(cursor + sizeof(SPRT));
    mode->len = 1;
    mode->code[0] = kPortraitDrawMode + kPortraitPages[member];
    field_link_primitive(entry, mode);
    return cursor + sizeof(SPRT) + sizeof(DR_TPAGE);
}
