// Wide-screen fields: each frame the room is classified (first match wins), a wide or a normal frame is
// started, and the scene and actor drawing get what a wide room needs: the wider camera range, slow layers
// pinned to the wide edges, edge sprites of a fixed sky, room for extra copies of wrapping layers and the
// actors' shift. The classification is reported on the error stream when it changes.
#include "src/field/widescreen_layers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "psrt/libgte.h"
#include "src/core/diag.h"
#include "src/field/map_decoder.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/widescreen.h"

// The field unit's duel switch: a duel's two sides are framed for the console screen.
extern int32_t g_field_duel_mode;

namespace {

constexpr int32_t kWide = KESH_WIDESCREEN_WIDTH;
constexpr int32_t kMargin = KESH_WIDESCREEN_MARGIN;
constexpr int32_t kScreen = KESH_WIDESCREEN_ORIGINAL_WIDTH;
constexpr uint8_t kOneToOne = 16;
// The top bit of a scale byte. A scale that has it is also greater than kOneToOne, so it has to be
// tested before the faster-than-the-room case.
constexpr uint8_t kBackwards = 0x80;
constexpr uint32_t kFixedBit = 0x02;
constexpr uint32_t kExemptBit = 0x04;
constexpr uint32_t kSkyForbiddenBits = 0xFC;  // bits 2-7
constexpr uint8_t kSemiTransparentBit = 0x40;
constexpr uint16_t kSceneMask = 0x7FFF;
// Rooms refused by number, whatever their layers are; the entry scene is compared with its top bit
// masked off.
constexpr std::array<uint16_t, 6> kHiddenEdgeScenes = {135, 136, 581, 618, 780, 804};

// Indexed by the status value, so the order must follow the enum.
constexpr const char *kStatusNames[KESH_FIELD_WIDESCREEN_STATUS_COUNT] = {
    "wide", "off", "no scene", "narrow map", "movie map", "duel", "unsupported layer", "hidden edge"};

// Sprites are taken four at a time, so 232 slots make 58 groups: 29 rows at both edges.
constexpr size_t kSkySlots = 232;
constexpr size_t kWrapBytes = 512 * 1024;
constexpr size_t kCellBytes = 128;

// One pool for each of two alternating frames. The display list links to these sprites by address,
// so the previous frame's half stays untouched while the next one is filled.
std::array<std::array<SPRT_16, kSkySlots>, 2> s_sky;
std::array<size_t, 2> s_sky_used{};
std::array<std::array<uint8_t, kWrapBytes>, 2> s_wrap;
std::array<size_t, 2> s_wrap_used{};
int s_half = 0;
// Size of the loan not yet settled; while it is 0, a settlement adds nothing.
size_t s_wrap_lent = 0;
bool s_refusal_said = false;
bool s_unknown_command_said = false;
bool s_reported = false;
std::tuple<int32_t, int32_t, int32_t> s_last_report{};

// Null unless the scene and its header are both there, so callers read the header after a single
// test.
FieldScene *scene() {
    auto *s = static_cast<FieldScene *>(kesh_native_field_map_header.scene);
    return s != nullptr && s->header != nullptr ? s : nullptr;
}

struct Extent {
    int32_t left, right;
    bool remaster;
};
Extent art_extent(const FieldMapObject &map) {
    int left = 0;
    int right = 0;
    if (kesh_draw_field_room_extent(map.width, map.depth, &left, &right) != 0) return {left, right, true};
    return {0, map.width, false};
}

// R(v): the layer's rounding of a scaled camera.
int32_t rounded(int32_t v) { return v >= 0 ? v >> 8 : (v + 240) >> 8; }

// The screen x of a part of a layer at camera position c (pixels).
int32_t x_at(const FieldObj &obj, const FieldPart &part, int32_t c, const FieldMapObject &map) {
    // Positions are in 256ths of a pixel and the scale in 16ths of the camera's movement: scale 8
    // at camera -100 moves the layer by -50, scale 16 by the full -100.
    const int32_t s = obj.def->motion.scroll_scale_x;
    return (obj.x + part.x) / 256 + kesh_draw_field_layer_shift(s, c, map.width, map.depth) + rounded((c * s * 256) >> 4);
}
int32_t width_of(const FieldPart &part) { return part.def->cols * 16; }
bool sprite_grid(const FieldPart &part) { return part.kind == 0 && part.def != nullptr; }

// Only sideways drift counts. The angle has 256 steps a turn and rcos gives 4096 for 1, so speed 1
// at angle 0 drifts, while at angle 64 the cosine is 0 and the layer moves straight up or down.
bool drifts(const FieldObj &obj) {
    return std::abs(rcos(obj.flags.drift_angle * 16) * obj.flags.drift_speed) > 255 || obj.drift_x != 0;
}

// Accepts only a first object that is a single motionless, opaque grid of 20 columns (320 pixels)
// starting at x 0. Its edge columns can then be repeated outwards by
// kesh_native_field_widescreen_extend_background.
bool fixed_sky(const FieldScene &s) {
    if (s.object_count == 0) return false;
    const FieldObj &obj = s.objects[0];
    if (obj.def == nullptr || obj.part_count != 1) return false;
    const FieldObjDef &def = *obj.def;
    uint32_t motion;
    // Reads the first four motion bytes as one word, so a single compare tells whether they are
    // all zero. That is demanded only of a layer without the fixed bit.
    std::memcpy(&motion, &def.motion, 4);
    if ((def.flags & kSkyForbiddenBits) != 0 || (!(def.flags & kFixedBit) && motion != 0)) return false;
    if (def.motion.drift_speed != 0 || def.motion.drift_angle != 0) return false;
    if (obj.flags.drift_speed != 0 || obj.drift_x != 0 || obj.drift_y != 0) return false;
    const FieldPart &part = obj.parts[0];
    if (part.def == nullptr || obj.x + part.x != 0 || part.kind != 0 || part.node_count != 0) return false;
    const FieldPartDef &pd = *part.def;
    if (pd.cols != 20 || pd.rows < 14 || (pd.layout >> 4) != 0 || pd.tiles == nullptr) return false;
    // Each cell needs its instance, 280 for 14 rows; the loop below then refuses a grid with a
    // missing or semi-transparent tile.
    if (part.instance_count != 20u * pd.rows) return false;
    for (uint32_t t = 0; t < 20u * pd.rows; ++t) {
        if (!pd.tiles[t].present() || (pd.tiles[t].texture_attrs & kSemiTransparentBit)) return false;
    }
    return true;
}

bool reaches_left(const FieldObj &obj, const FieldPart &part, const FieldMapObject &map) {
    // The camera runs from 0 down to this value: -160 for a 480-pixel map, 0 for one no wider than
    // the screen. The left edge may lie up to 8 pixels inside the screen at both ends and still
    // count as reaching it.
    const int32_t c_last = kScreen - std::max<int32_t>(map.width, kScreen);
    return x_at(obj, part, 0, map) < 9 && x_at(obj, part, c_last, map) < 9;
}
bool reaches_right(const FieldObj &obj, const FieldPart &part, const FieldMapObject &map) {
    const int32_t c_last = kScreen - std::max<int32_t>(map.width, kScreen);
    const int32_t w = width_of(part);
    // The same 8-pixel allowance on the right: 312 is 320 - 8.
    return x_at(obj, part, 0, map) + w >= 312 && x_at(obj, part, c_last, map) + w >= 312;
}

// The layer rule a layer fails, or null.
const char *failed_rule(const FieldObj &obj, const FieldMapObject &map) {
    const uint32_t flags = obj.def->flags;
    const uint8_t s = obj.def->motion.scroll_scale_x;
    // A fixed sky has this bit too, or no motion at all, but the classification accepts it before
    // asking for layer rules.
    if (flags & kFixedBit) return "fixed to the screen";
    if (s == kOneToOne || (flags & kExemptBit)) return nullptr;
    if (s & kBackwards) return "scrolls backwards";
    const int32_t W = map.width;
    if (s > kOneToOne) {
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            const FieldPart &part = obj.parts[p];
            if (part.kind == 1) continue;
            if (!sprite_grid(part)) return "scrolls faster than the room, and would show an edge the original hides";
            const int32_t w = width_of(part);
            // Positions at both ends of the original camera travel, then at both ends of the wide
            // one. W is not clamped here, as narrower maps are turned away before the rules are
            // asked.
            const int32_t first = x_at(obj, part, 0, map), last = x_at(obj, part, kScreen - W, map);
            const int32_t wfirst = x_at(obj, part, -kMargin, map), wlast = x_at(obj, part, 373 - W, map);
            bool fails = false;
            if (first <= 8 && last <= 8) {
                // The widest gap the original shows at the left, 0 to 8 pixels. Measured from the
                // wide edge at -kMargin, the gap may not grow: with 4 shown before, 5 fails.
                const int32_t most = std::max({first, last, 0});
                fails |= most < wfirst + kMargin || most < wlast + kMargin;
            }
            if (w + first > 311 && w + last > 311) {
                // The same for the right-hand gap. A 640-pixel part running from x 0 to -320 shows
                // no gap, so both of its wide positions must be at least 373 - 640 = -267.
                const int32_t shown = std::max(0, kScreen - w - std::min(first, last));
                fails |= shown < 373 - w - wfirst || shown < 373 - w - wlast;
            }
            if (fails) return "scrolls faster than the room, and would show an edge the original hides";
        }
        return nullptr;
    }
    // Drifting layers are left unpinned by kesh_native_field_widescreen_layer_x, so a slow one
    // cannot be held to the wide edges.
    if (drifts(obj)) return "slow, and drifts";
    for (uint32_t p = 0; p < obj.part_count; ++p) {
        const FieldPart &part = obj.parts[p];
        if (part.kind == 1) continue;
        if (!sprite_grid(part)) return "slow, with a part that isn't a sprite grid";
        // A part that reaches both edges is pinned to both, which a part narrower than the view
        // cannot satisfy. One that reaches a single edge is pinned there and may be narrower.
        if (reaches_left(obj, part, map) && reaches_right(obj, part, map) && width_of(part) < kWide) {
            return "slow, and too narrow to cover the wide view";
        }
    }
    return nullptr;
}

// Guards failed_rule, which reads the definition without testing it.
bool is_layer(const FieldObj &obj) { return obj.def != nullptr && obj.part_count > 0; }

int32_t widest_grid(const FieldObj &obj) {
    int32_t widest = 0;
    for (uint32_t p = 0; p < obj.part_count; ++p) {
        if (sprite_grid(obj.parts[p])) widest = std::max(widest, width_of(obj.parts[p]));
    }
    return widest;
}

bool log_layers() {
    const char *v = std::getenv("KESH_WIDESCREEN_LAYERS");
    // Unset, empty and exactly "0" mean off; other values turn the log on.
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

void log_every_layer(const FieldScene &s) {
    const FieldMapObject &map = *s.header;
    const int32_t W = map.width;
    for (uint32_t o = 0; o < s.object_count; ++o) {
        const FieldObj &obj = s.objects[o];
        if (!is_layer(obj)) continue;
        kesh_native_diag("[kesh-native] FIELD widescreen layer %u: flags %X scale %u drift %d,%d", o, obj.def->flags,
                         obj.def->motion.scroll_scale_x, obj.flags.drift_speed, obj.drift_x);
        for (uint32_t p = 0; p < obj.part_count; ++p) {
            const FieldPart &part = obj.parts[p];
            if (!sprite_grid(part)) {
                kesh_native_diag("[kesh-native] FIELD widescreen   part kind %d", part.kind);
                continue;
            }
            // Camera positions are printed with their sign turned: for a 640-pixel map, 320 stands
            // for camera -320 and 267 for -267.
            kesh_native_diag("[kesh-native] FIELD widescreen   part %dx%d px, x at camera 0/%d: %d/%d, wide at %d/%d: "
                             "%d/%d",
                             width_of(part), part.def->rows * 16, W - kScreen, x_at(obj, part, 0, map),
                             x_at(obj, part, kScreen - W, map), kMargin, W - 373, x_at(obj, part, -kMargin, map),
                             x_at(obj, part, 373 - W, map));
        }
    }
}

void log_failing_layers(const FieldScene &s) {
    for (uint32_t o = 0; o < s.object_count; ++o) {
        const FieldObj &obj = s.objects[o];
        if (!is_layer(obj)) continue;
        if (const char *rule = failed_rule(obj, *s.header)) {
            kesh_native_diag("[kesh-native] FIELD widescreen:   layer %u flags %X scroll %u, %d px wide: %s", o,
                             obj.def->flags, obj.def->motion.scroll_scale_x, widest_grid(obj), rule);
        }
    }
}

// The part the fixed sky draws, or null.
const FieldPart *sky_part() {
    // Evaluated afresh on each call, so the answer follows the current scene; callers compare the
    // part by address.
    const FieldScene *s = scene();
    return s != nullptr && fixed_sky(*s) ? &s->objects[0].parts[0] : nullptr;
}

void shift_xy(uint32_t &word, int32_t shift) {
    // The low half is a signed x and the high half y. The sum is cut to 16 bits so that no carry
    // reaches y: 0x0010FFF0 (x -16) shifted by 20 becomes 0x00100004.
    const auto x = static_cast<int16_t>(word & 0xFFFF);
    word = (word & 0xFFFF0000u) | static_cast<uint16_t>(x + shift);
}

// Adds the shift to every vertex of the packet's commands; an unknown command leaves the rest alone.
void shift_packet(uint32_t *w, size_t words, int32_t shift) {
    size_t i = 0;
    while (i < words) {
        const uint8_t cmd = static_cast<uint8_t>(w[i] >> 24);
        if (cmd >= 0x20 && cmd <= 0x3F) {
            // Bit 3 makes a quad, bit 4 adds colours and bit 2 texture words. A 0x2C packet is a
            // command word and four pairs of position and texture, nine words in all.
            const int vertices = cmd & 0x08 ? 4 : 3;
            const bool shaded = cmd & 0x10, textured = cmd & 0x04;
            size_t at = i + 1;
            for (int v = 0; v < vertices; ++v) {
                // The first vertex's colour sits in the command word; the later ones each have a
                // word of their own in front.
                if (shaded && v > 0) ++at;
                if (at < words) shift_xy(w[at], shift);
                at += textured ? 2 : 1;
            }
            i = at;
        } else if (cmd >= 0x40 && cmd <= 0x5F) {
            const bool shaded = cmd & 0x10, poly = cmd & 0x08;
            size_t at = i + 1;
            for (int v = 0; at < words; ++v) {
                if (shaded && v > 0) ++at;
                if (at >= words) break;
                // The end mark is looked for from the third point on, since a line has at least
                // two. Only the top four bits of each half are compared, so 0x55555555 matches.
                if (poly && v > 1 && (w[at] & 0xF000F000u) == 0x50005000u) {
                    ++at;
                    break;
                }
                shift_xy(w[at++], shift);
                if (!poly && v == 1) break;
            }
            i = at;
        } else if (cmd >= 0x60 && cmd <= 0x7F) {
            if (i + 1 < words) shift_xy(w[i + 1], shift);
            // Command and position take two words, a texture one more, and a size word follows
            // only when the size bits are 0: 0x64 takes four words, 0x7C three.
            i += 2 + ((cmd & 0x04) ? 1 : 0) + (((cmd >> 3) & 3) == 0 ? 1 : 0);
        } else if (cmd == 0x02) {
            i += 3;
        } else if (cmd >= 0x80 && cmd <= 0x9F) {
            // Fills and video memory copies are stepped over unchanged, as their coordinates
            // address video memory and not the actor's place on screen.
            i += 4;
        } else if (cmd == 0x00 || cmd == 0x01 || (cmd >= 0xE1 && cmd <= 0xE6)) {
            i += 1;
        } else {
            // With its length unknown, the start of the next command cannot be found, so the walk
            // stops. The message is given once.
            if (!s_unknown_command_said) {
                s_unknown_command_said = true;
                kesh_native_diag("[kesh-native] FIELD widescreen: an actor packet had a command %02X it doesn't "
                                 "know, left where it was",
                                 cmd);
            }
            return;
        }
    }
}

}  // namespace

KeshFieldWidescreenStatus kesh_native_field_widescreen_status(int32_t *rejected_object) {
    // Set first, so that each early return leaves a defined value.
    if (rejected_object != nullptr) *rejected_object = -1;
    if (!kesh_native_widescreen_enabled()) return KESH_FIELD_WIDESCREEN_DISABLED;
    const FieldScene *s = scene();
    if (s == nullptr) return KESH_FIELD_WIDESCREEN_NO_SCENE;
    const Extent extent = art_extent(*s->header);
    if (extent.right - extent.left < kWide) return KESH_FIELD_WIDESCREEN_NARROW;
    if (s->vlc_table != nullptr) return KESH_FIELD_WIDESCREEN_MOVIE;
    const auto entry = static_cast<uint16_t>(g_field_entry_scene & kSceneMask);
    if (std::find(kHiddenEdgeScenes.begin(), kHiddenEdgeScenes.end(), entry) != kHiddenEdgeScenes.end()) {
        return KESH_FIELD_WIDESCREEN_HIDDEN_EDGE;
    }
    if (g_field_duel_mode != 0) return KESH_FIELD_WIDESCREEN_DUEL;
    // Remaster art and a fixed sky skip the layer rules, even if another layer of the room would
    // fail them.
    if (extent.remaster || fixed_sky(*s)) return KESH_FIELD_WIDESCREEN_WIDE;
    for (uint32_t o = 0; o < s->object_count; ++o) {
        if (is_layer(s->objects[o]) && failed_rule(s->objects[o], *s->header) != nullptr) {
            if (rejected_object != nullptr) *rejected_object = static_cast<int32_t>(o);
            return KESH_FIELD_WIDESCREEN_UNSUPPORTED_LAYER;
        }
    }
    return KESH_FIELD_WIDESCREEN_WIDE;
}

const char *kesh_native_field_widescreen_status_name(KeshFieldWidescreenStatus status) {
    return status >= 0 && status < KESH_FIELD_WIDESCREEN_STATUS_COUNT ? kStatusNames[status] : "?";
}

void kesh_native_field_widescreen_begin_frame() {
    int32_t rejected = -1;
    const KeshFieldWidescreenStatus status = kesh_native_field_widescreen_status(&rejected);
    const FieldScene *s = scene();
    const auto scene_number = static_cast<int32_t>(g_field_entry_scene & kSceneMask);
    const auto report = std::make_tuple(scene_number, static_cast<int32_t>(status), rejected);
    // Reported only on a change of scene, status or rejected layer. Being switched off does not
    // touch the last report, so switching on again in the same state prints nothing.
    if (status != KESH_FIELD_WIDESCREEN_DISABLED && (!s_reported || report != s_last_report)) {
        s_reported = true;
        s_last_report = report;
        const int32_t width = s != nullptr ? s->header->width : -1;
        if (rejected >= 0) {
            // A rejected index comes only from a scene that was found and a layer with a
            // definition, so neither pointer needs a test here.
            const FieldObjDef &def = *s->objects[rejected].def;
            kesh_native_diag("[kesh-native] FIELD widescreen: scene %d, map %d px: %s (layer %d flags %X scroll %u)",
                             scene_number, width, kStatusNames[status], rejected, def.flags, def.motion.scroll_scale_x);
        } else {
            kesh_native_diag("[kesh-native] FIELD widescreen: scene %d, map %d px: %s", scene_number, width,
                             kStatusNames[status]);
        }
        if (s != nullptr && log_layers() && s->header->width >= kWide) log_every_layer(*s);
        if (s != nullptr && status == KESH_FIELD_WIDESCREEN_UNSUPPORTED_LAYER) log_failing_layers(*s);
    }
    // Flip first, then empty the half now in use; the other still holds the sprites and copies of
    // the frame before. An unsettled loan is dropped.
    s_half ^= 1;
    s_sky_used[s_half] = 0;
    s_wrap_used[s_half] = 0;
    s_wrap_lent = 0;
    kesh_native_widescreen_begin_frame(status == KESH_FIELD_WIDESCREEN_WIDE ? 1 : 0);
}

void kesh_native_field_widescreen_end() { kesh_native_widescreen_reset(); }

int32_t kesh_native_field_widescreen_camera_x(int32_t camera_x) {
    const FieldScene *s = scene();
    // The margin equals kMargin only in a wide frame; the functions below use the same test to
    // leave normal frames as they are.
    if (kesh_native_widescreen_margin() != kMargin || s == nullptr) return camera_x;
    const Extent extent = art_extent(*s->header);
    // Leaves before the clamp, whose low bound must not exceed its high one.
    if (extent.right - extent.left <= kWide - 1) return camera_x;
    // Holds the art's edges at or beyond the view's. For art from 0 to 640 the camera stays
    // between -267 and -kMargin pixels, times 256.
    return std::clamp(camera_x, (373 - extent.right) * 256, -extent.left * 256 - kMargin * 256);
}

int32_t kesh_native_field_widescreen_layer_x(const FieldObj *object, const FieldPart *part, int32_t x,
                                             int32_t scaled) {
    const FieldScene *s = scene();
    if (kesh_native_widescreen_margin() != kMargin || !scaled || s == nullptr || object == nullptr ||
        object->def == nullptr || part == nullptr || !sprite_grid(*part)) {
        return x;
    }
    const uint8_t scale = object->def->motion.scroll_scale_x;
    // Backwards scales are caught by the first test as well, since their top bit makes them
    // greater than 16.
    if (scale >= kOneToOne || (object->def->flags & (kFixedBit | kExemptBit)) || drifts(*object)) return x;
    // A fixed sky gets extra edge sprites in place of pinning.
    if (fixed_sky(*s) || art_extent(*s->header).remaster) return x;
    const FieldMapObject &map = *s->header;
    const int32_t w = width_of(*part);
    if (reaches_left(*object, *part, map) && x > -kMargin) x = -kMargin;
    // Works on the x the left pin may have changed. A 500-pixel part at -200 would end at 300, so
    // it moves to -127 and ends at 373.
    if (reaches_right(*object, *part, map) && x + w < 373) x = 373 - w;
    return x;
}

void *kesh_native_field_widescreen_extend_background(const FieldPart *part, void *last_primitive, void *next,
                                                     int32_t origin_y) {
    // The null test matters: without a fixed sky, sky_part() is null too and would match a null
    // part.
    if (kesh_native_widescreen_margin() != kMargin || part == nullptr || part != sky_part()) return last_primitive;
    const auto *sprite = static_cast<const SPRT_16 *>(last_primitive);
    const int32_t x = sprite->x0;
    const int32_t y = sprite->y0;
    if (x != 0 && x != 304) return last_primitive;
    const int32_t last_row = origin_y + 16 * part->def->rows - 16;
    // Below the sky's last row the edge is continued down to y 208. A last row at 176 gives (32 +
    // 15) / 16 + 1 = 3 rows, at 176, 192 and 208; a last row at or past 208 gives one.
    const int32_t rows = y == last_row ? std::min((std::max(y, 208) - y + 15) / 16, 14) + 1 : 1;
    const size_t copies = static_cast<size_t>(rows) * 4;
    size_t &used = s_sky_used[s_half];
    // All copies or none, so an edge group is not left half drawn.
    if (used + copies > kSkySlots) return last_primitive;
    void *last = last_primitive;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            SPRT_16 &copy = s_sky[s_half][used++];
            copy = *sprite;
            // Outwards from the edge: -16, -32, -48, -64 on the left, 320, 336, 352, 368 on the
            // right.
            copy.x0 = static_cast<int16_t>(x == 0 ? -16 * (c + 1) : 320 + 16 * c);
            copy.y0 = static_cast<int16_t>(y + 16 * r);
            reinterpret_cast<OT_TYPE *>(last)->tag = reinterpret_cast<uintptr_t>(&copy);
            last = &copy;
        }
    }
    // Each copy took over the sprite's link as well, which from the second copy on points to the
    // first. Without this write the list would run in a circle.
    reinterpret_cast<OT_TYPE *>(last)->tag = next != nullptr ? reinterpret_cast<uintptr_t>(next) : PSRT_PACKET_END;
    return last;
}

uint8_t *kesh_native_field_widescreen_wrap_cursor(uint32_t cells) {
    if (kesh_native_widescreen_margin() != kMargin) return nullptr;
    const size_t bytes = size_t{cells} * kCellBytes;
    size_t &used = s_wrap_used[s_half];
    // The used count is capped at kWrapBytes when a loan is settled, so the subtraction cannot
    // wrap.
    if (bytes > kWrapBytes - used) {
        if (!s_refusal_said) {
            s_refusal_said = true;
            kesh_native_diag("[kesh-native] FIELD widescreen: no room for another copy of a wrapping layer (%u cells)",
                             cells);
        }
        return nullptr;
    }
    // The room is not counted as used until kesh_native_field_widescreen_wrap_done, so a second
    // request before that gets the same address. Settle each loan before asking for the next.
    s_wrap_lent = bytes;
    return s_wrap[s_half].data() + used;
}

void kesh_native_field_widescreen_wrap_done(size_t bytes_written) {
    // The drawer never writes past its loan; what it wrote is accounted in whole 16-byte steps.
    const size_t taken = (std::min(bytes_written, s_wrap_lent) + 15) & ~size_t{15};
    // 100 bytes written take 112.
    s_wrap_used[s_half] = std::min(kWrapBytes, s_wrap_used[s_half] + taken);
    s_wrap_lent = 0;
}

void kesh_native_field_widescreen_draw_actors(FieldRenderHalf *render, int32_t) {
    // The field has drawn its actors into the half just before: what the frame holds of them is shifted.
    const SceneState &state = field_scene_state();
    const int32_t wide = kesh_native_field_widescreen_camera_x(state.camera_x);
    // The view offset is added before the division and its whole pixels taken off after, so its
    // fraction counts. In a normal frame the camera comes back unchanged and the shift is 0.
    const int32_t shift = (wide + g_field_view_offset_x - state.camera_x) / 256 - g_field_view_offset_x / 256;
    if (shift != 0 && render != nullptr) kesh_native_field_widescreen_shift_actors(render->ordering_table, shift);
}

// The packets are changed in place, so a second call on the same table moves the actors again.
void kesh_native_field_widescreen_shift_actors(OT_TYPE *table, int32_t shift) {
    const auto *first = reinterpret_cast<const uint8_t *>(table);
    const auto *past = reinterpret_cast<const uint8_t *>(table + kFieldOrderingTableEntries);
    size_t steps = 0;
    // Bounds the walk over the whole table, so a chain that loops still ends.
    constexpr size_t kMostSteps = 1048577;
    for (int e = 0; e < kFieldOrderingTableEntries && steps < kMostSteps; ++e) {
        uint64_t tag = table[e].tag;
        while (tag != 0 && tag != PSRT_PACKET_END && steps++ < kMostSteps) {
            auto *p = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(tag));
            // A link back into the table ends this chain; the entry it points to has its own turn
            // in the outer loop, so its packets are not shifted twice.
            if (p >= first && p < past) break;
            const KeshDrawLabel *label = kesh_native_draw_label_find(p);
            // Relies on the actor, effect and tint kinds being neighbours in the label enum.
            if (label != nullptr && label->kind >= KESH_LABEL_FIELD_ACTOR && label->kind <= KESH_LABEL_FIELD_TINT) {
                uint64_t len;
                // The header holds the link in its first 8 bytes and the length in words in the
                // next 8.
                std::memcpy(&len, p + 8, 8);
                shift_packet(reinterpret_cast<uint32_t *>(p + PSRT_PACKET_HEADER_BYTES), static_cast<size_t>(len), shift);
            }
            std::memcpy(&tag, p, 8);
        }
    }
}

void kesh_native_field_widescreen_reset_for_test() {
    // Clearing s_reported is enough to force a report, so the last one can stay.
    s_refusal_said = s_unknown_command_said = s_reported = false;
    s_sky_used = {};
    s_wrap_used = {};
    s_wrap_lent = 0;
}
