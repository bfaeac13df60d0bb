// The map's labels and its status panel: the name of the land under the cursor (or of the artifact at the
// front of the ring) fades in while the one before fades out; the auxiliary labels of the view; and the
// panel with the day's icon and name, which cross-fade when the day changes. Every label and panel sprite
// goes to the remaster's hook as it is linked.
#include "game/src/overlays/wmap/render/wmap_map_labels.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "src/core/little_endian.h"
#include "src/gpu/draw_hooks.h"

#include <algorithm>
#include <iterator>

// The world-map globals of the labels and the panel; the unit's bindings hold them.
extern int32_t g_wmap_label_selection, g_wmap_outgoing_label_selection, g_wmap_label_clut_row;
extern int16_t g_wmap_label_texture_page, g_wmap_outgoing_label_texture_page;
extern int32_t g_wmap_status_panel_day;

namespace {

constexpr uint8_t kSemiTransparent = 0x02;
constexpr int32_t kFull = 128;
// Fades move 8 a frame, so the full range of 128 takes sixteen steps.
constexpr int32_t kFadeStep = 8;
constexpr int32_t kNoLabel = -1;
constexpr int32_t kArtifactLabels = 64;  // an artifact's label is its land id + 64
constexpr int32_t kSharedLabelLand = 33;  // land 33 shows land 24's label
constexpr int32_t kSharedLabelShown = 24;

constexpr int32_t kLabelEntry = 3;
constexpr int16_t kLandLabelPage = 43, kArtifactLabelPage = 45;
constexpr int32_t kClearedRow = 506, kOpenRow = 508;
// 111 is 64 + 47, so the shown CLUT sits at the same x as the fading one, one row lower.
constexpr int32_t kFadingClut = 47, kShownClut = 111;  // added to the CLUT row x 64
constexpr int32_t kLabelPicturesPerColumn = 14;
constexpr int32_t kLabelColumnPixels = 112, kLabelRowPixels = 16;

constexpr int32_t kAuxiliaryEntry = 1;
constexpr int32_t kAuxiliaryPage = 11;
constexpr uint16_t kAuxiliaryClut = 32558;
constexpr uint8_t kCodeGlyph = 0x64;
// 48 bytes at 6 each make eight glyphs, the upper bound for the starts table.
constexpr int32_t kAuxiliaryChars = static_cast<int32_t>(sizeof g_wmap_auxiliary_label_chars / kWmapAuxiliaryCharBytes);
// Each mode needs the next entry as its end, so five starts describe four modes.
constexpr int32_t kAuxiliaryModes = static_cast<int32_t>(std::size(g_wmap_auxiliary_label_starts)) - 1;

constexpr int32_t kPanelEntry = 7, kShadeEntry = 8;
constexpr int32_t kIconPage = 188, kNamePage = 62, kShadePage = 32;
constexpr uint8_t kCodeShade = 0x32;
constexpr int32_t kShadeConsoleBytes = 28;
enum PanelPart : int32_t { kPanel = 0, kDayIcon = 1, kDayName = 2 };

// Red, green, blue and code as one word. Callers pass the packet copy, so a change made through
// the pointer does not reach the stored sprite.
uint32_t *color_word(SPRT *s) { return reinterpret_cast<uint32_t *>(&s->r0); }

void link(void *prim, int32_t entry) { AddPrim(&g_wmap_current_frame->ordering_table[entry], prim); }

// The stored sprites keep their fade state between frames, so a copy in packet memory is linked
// instead. Null means no packet was available and nothing was linked.
SPRT *link_copy(const SPRT &from, int32_t entry) {
    SPRT *s = wmap_packet_alloc<SPRT>();
    if (s != nullptr) {
        *s = from;
        link(s, entry);
    }
    return s;
}

void set_semi(SPRT &s, bool on) {
    s.code = on ? static_cast<uint8_t>(s.code | kSemiTransparent) : static_cast<uint8_t>(s.code & ~kSemiTransparent);
}

// Clamped so that a fade-out stops at 0 instead of wrapping to a bright value.
uint8_t faded(int32_t level) { return static_cast<uint8_t>(std::clamp(level, 0, 255)); }

// A label whose level is not 0 is drawn at that brightness, hooked, with its page.
void link_label(const SPRT &label, int32_t selection, int16_t page) {
    SPRT *s = link_copy(label, kLabelEntry);
    if (s == nullptr) {
        return;
    }
    // The stored sprite keeps its level in red alone; green and blue are matched to it only in the
    // copy.
    s->g0 = s->b0 = s->r0;
    set_semi(*s, true);
    kesh_draw_wmap_label(color_word(s), selection, page);
    // Queued after the sprite because an entry draws its latest link first: the page takes effect
    // just before its own label, even when two labels use different pages.
    wmap_queue_texture_page(page, kLabelEntry);
}

void draw_current_label() {
    SPRT &label = g_wmap_label_sprite;
    const int32_t level = label.r0;
    if (level == 0) {
        return;
    }
    const int32_t row = g_wmap_label_clut_row * 64;
    // The fading CLUT serves every level below 128; the shown one takes over at full brightness.
    label.clut = static_cast<uint16_t>(row + (level < kFull ? kFadingClut : kShownClut));
    link_label(label, g_wmap_label_selection, g_wmap_label_texture_page);
    // Stepped after drawing: a new label is first drawn at 8 and reaches 128 on its sixteenth
    // draw.
    if (level < kFull) {
        label.r0 = faded(level + kFadeStep);
    }
}

void draw_outgoing_label() {
    SPRT &label = g_wmap_outgoing_label_sprite;
    const int32_t level = label.r0;
    if (level == 0) {
        return;
    }
    // With no outgoing name nothing is drawn, but the level still falls, so wmap_set_map_label is
    // not kept waiting.
    if (g_wmap_outgoing_label_selection != kNoLabel) {
        link_label(label, g_wmap_outgoing_label_selection, g_wmap_outgoing_label_texture_page);
    }
    label.r0 = faded(level - kFadeStep);
}

void draw_auxiliary_labels() {
    // Copied even when the labels are hidden or the mode is out of range.
    g_wmap_auxiliary_label_draw_mode = g_wmap_auxiliary_label_mode;
    const int32_t mode = g_wmap_auxiliary_label_draw_mode;
    if (g_wmap_auxiliary_labels_hidden != 0 || mode < 0 || mode >= kAuxiliaryModes) {
        return;
    }
    const int32_t first = std::clamp(g_wmap_auxiliary_label_starts[mode], 0, kAuxiliaryChars);
    // Clamping to first as the lower bound turns a descending pair of starts into an empty range.
    const int32_t end = std::clamp(g_wmap_auxiliary_label_starts[mode + 1], first, kAuxiliaryChars);
    for (int32_t k = first; k < end; ++k) {
        const uint8_t *c = g_wmap_auxiliary_label_chars + size_t(k) * kWmapAuxiliaryCharBytes;
        const size_t glyph = c[0];
        if (glyph >= std::size(g_wmap_auxiliary_label_glyphs)) {
            continue;
        }
        const uint16_t *g = g_wmap_auxiliary_label_glyphs[glyph];
        if (wmap_link_sprite(kAuxiliaryEntry, kCodeGlyph, kesh::le::read_s16(c + 2), c[4], static_cast<uint8_t>(g[0]),
                             static_cast<uint8_t>(g[1] - 32), static_cast<int16_t>(g[2]), static_cast<int16_t>(g[3]),
                             kAuxiliaryClut) == nullptr) {
            return;
        }
    }
    wmap_queue_texture_page(kAuxiliaryPage, kAuxiliaryEntry);
}

// The day shown changes: icon and name become the outgoing copies and the new ones start dark.
void change_day() {
    const int32_t day = g_wmap_travel_day;
    g_wmap_status_panel_day = day;
    // The old sprites must be saved before the new day's picture overwrites them.
    g_wmap_outgoing_day_icon_sprite = g_wmap_day_icon_sprite;
    g_wmap_outgoing_day_name_sprite = g_wmap_day_name_sprite;
    set_semi(g_wmap_outgoing_day_icon_sprite, true);
    set_semi(g_wmap_outgoing_day_name_sprite, true);
    SPRT &icon = g_wmap_day_icon_sprite;
    icon.r0 = 0;
    // Icons lie two to a row, odd days on the right: day 5 gives u 56 and v 2 * 56 + 14 = 126.
    icon.u0 = (day & 1) != 0 ? 56 : 8;
    icon.v0 = static_cast<uint8_t>(day / 2 * 56 + 14);
    g_wmap_day_name_sprite.u0 = 0;
    g_wmap_day_name_sprite.v0 = static_cast<uint8_t>(day * 32);
}

// An icon drawn at its level on green and blue, semi-transparent while it is not full.
void link_icon(SPRT &icon) {
    icon.g0 = icon.b0 = icon.r0;
    // At 128 the icon turns opaque; below that it blends with what lies under it.
    set_semi(icon, icon.r0 < kFull);
    if (SPRT *s = link_copy(icon, kPanelEntry); s != nullptr) {
        kesh_draw_wmap_status(color_word(s), kDayIcon);
    }
}

// A name takes its icon's colour word as the icon's fade left it: the level in red has already moved on
// by a step from the green and blue it was drawn with.
void take_color_word(SPRT &to, const SPRT &from) {
    to.r0 = from.r0;
    to.g0 = from.g0;
    to.b0 = from.b0;
    to.code = from.code;
}

void link_name(SPRT &name) {
    // Overrides the code copied from the icon: a name stays semi-transparent at full level too.
    set_semi(name, true);
    if (SPRT *s = link_copy(name, kPanelEntry); s != nullptr) {
        kesh_draw_wmap_status(color_word(s), kDayName);
    }
}

}  // namespace

void wmap_init_label_sprites() {
    g_wmap_label_sprite = g_wmap_land_label_template;
    g_wmap_day_icon_sprite = g_wmap_outgoing_day_icon_sprite = g_wmap_day_icon_template;
    g_wmap_day_name_sprite = g_wmap_outgoing_day_name_sprite = g_wmap_day_name_template;
    // Level 0 keeps the outgoing pair from being drawn until a day change fills it.
    for (SPRT *dark : {&g_wmap_outgoing_day_icon_sprite, &g_wmap_outgoing_day_name_sprite}) {
        dark->r0 = dark->g0 = dark->b0 = 0;
    }
    g_wmap_label_sprite.r0 = g_wmap_outgoing_label_sprite.r0 = 0;
    g_wmap_label_selection = kNoLabel;
    // Differs from a real day, so the first panel drawn goes through change_day and fades the day
    // in.
    g_wmap_status_panel_day = -1;
}

void wmap_set_map_label(int32_t label) {
    int32_t record = label;
    // While the view scrolls, any request counts as -1, so the name fades out until the scroll
    // ends.
    if (g_wmap_view_scroll_mode != 0) {
        record = kNoLabel;
    } else if (label == kSharedLabelLand) {
        record = kSharedLabelShown;
    }
    // Repeating the current name does not restart its fade. A refused name is not stored, so the
    // caller must ask again; clearing is accepted even during a fade-out.
    if (record == g_wmap_label_selection || (record != kNoLabel && g_wmap_outgoing_label_sprite.r0 != 0)) {
        return;
    }
    // The copy keeps the level reached so far, so a name replaced halfway through its fade-in
    // fades out from there.
    g_wmap_outgoing_label_sprite = g_wmap_label_sprite;
    set_semi(g_wmap_outgoing_label_sprite, true);
    // Uses the old label's CLUT row, so it must run before the row is chosen for the new one.
    g_wmap_outgoing_label_sprite.clut = static_cast<uint16_t>(g_wmap_label_clut_row * 64 + kFadingClut);
    g_wmap_outgoing_label_selection = g_wmap_label_selection;
    g_wmap_outgoing_label_texture_page = g_wmap_label_texture_page;
    g_wmap_label_selection = record;
    if (record == kNoLabel) {
        g_wmap_label_sprite.r0 = 0;
        return;
    }
    if (record < kArtifactLabels) {
        g_wmap_label_texture_page = kLandLabelPage;
        g_wmap_label_sprite = g_wmap_land_label_template;
        const int32_t cell = std::clamp(g_wmap_cursor_row * 3 + g_wmap_cursor_column, 0, 8);
        const int32_t width = record >= 0 && record < static_cast<int32_t>(std::size(g_wmap_land_label_widths))
                                  ? g_wmap_land_label_widths[record]
                                  : 0;
        const uint32_t at = g_wmap_label_positions[cell];
        // Centres the name on its position: a width of 10 with a scale of 6 shifts it 30 pixels
        // left.
        const int32_t half = width * g_wmap_label_width_scales[cell] / 2;
        g_wmap_label_sprite.x0 = static_cast<int16_t>(static_cast<int16_t>(at) - half);
        g_wmap_label_sprite.y0 = static_cast<int16_t>(at >> 16);
        // Cleared and open lands differ only in the CLUT row; the picture is the same.
        g_wmap_label_clut_row = record >= 0 && wmap_is_land_cleared(record) != 0 ? kClearedRow : kOpenRow;
    } else {
        g_wmap_label_texture_page = kArtifactLabelPage;
        g_wmap_label_sprite = g_wmap_artifact_label_template;
        g_wmap_label_clut_row = kClearedRow;
    }
    // The mask lets artifacts share the table: label 69 reads cell 5.
    const int32_t t = g_wmap_land_label_cells[record & 0x3F];
    const int32_t column = t / kLabelPicturesPerColumn;
    g_wmap_label_sprite.u0 = static_cast<uint8_t>(column * kLabelColumnPixels);
    // A column holds 14 pictures, 224 lines; two more per column make 256, which the byte drops.
    // Picture 15 is column 1, u 112, v 17 * 16 = 272, stored as 16.
    g_wmap_label_sprite.v0 = static_cast<uint8_t>((t + 2 * column) * kLabelRowPixels);
    // Starts one step up, since level 0 means no label and would not rise by itself.
    g_wmap_label_sprite.r0 = kFadeStep;
}

void wmap_draw_map_labels() {
    draw_current_label();
    draw_outgoing_label();
    draw_auxiliary_labels();
}

void wmap_draw_status_panel() {
    // Mode 3 also skips the labels called from below and leaves the day's fade where it stands.
    if (g_wmap_status_panel_mode == 3) {
        return;
    }
    // Linked first in its entry, the panel is drawn last there, over the icons and names.
    if (SPRT *panel = link_copy(g_wmap_status_panel_template, kPanelEntry); panel != nullptr) {
        kesh_draw_wmap_status(color_word(panel), kPanel);
    }
    if (g_wmap_travel_day != g_wmap_status_panel_day) {
        change_day();
    }
    SPRT &icon = g_wmap_day_icon_sprite;
    link_icon(icon);
    if (icon.r0 < kFull) {
        icon.r0 = faded(icon.r0 + kFadeStep);
    }
    SPRT &outgoing = g_wmap_outgoing_day_icon_sprite;
    if (outgoing.r0 != 0) {
        link_icon(outgoing);
        outgoing.r0 = faded(outgoing.r0 - kFadeStep);
    }
    take_color_word(g_wmap_outgoing_day_name_sprite, outgoing);
    // Sits between icons and names: drawn in reverse, the names use the page queued further down,
    // then this one serves the icons and the panel.
    wmap_queue_texture_page(kIconPage, kPanelEntry);
    wmap_draw_map_labels();
    take_color_word(g_wmap_day_name_sprite, icon);
    link_name(g_wmap_day_name_sprite);
    // The level here is already one step down, so when the outgoing icon has just been drawn at 16
    // its name is left out.
    if (g_wmap_outgoing_day_name_sprite.r0 > kFadeStep) {
        link_name(g_wmap_outgoing_day_name_sprite);
    }
    wmap_queue_texture_page(kNamePage, kPanelEntry);
    for (const POLY_G3 &shade : g_wmap_status_panel_shades) {
        auto *s = static_cast<POLY_G3 *>(wmap_packet_alloc(kShadeConsoleBytes, sizeof(POLY_G3)));
        if (s == nullptr) {
            break;
        }
        *s = shade;
        // Sets the length and a default code, so the semi-transparent code must be written after
        // it.
        SetPolyG3(s);
        s->code = kCodeShade;
        link(s, kShadeEntry);
    }
    // These triangles carry no page of their own; this page word sets their blending to additive.
    wmap_queue_texture_page(kShadePage, kShadeEntry);
}
