// The settings menu's vector pictures.
#include "src/ui/menu_icons.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace kesh::settings {
namespace {

constexpr float kGrid = 24.0f;
constexpr float kStroke = 1.6f;
constexpr float kPi = 3.14159265358979f;

struct Point {
    float x;
    float y;
};

// A picture on the 24-unit grid.
class Grid {
public:
    // Members initialise in declaration order, so unit_ must stay declared before thickness_,
    // which reads it. A 24-pixel icon gets unit 1 and stroke 1.6; a 12-pixel one would get 0.8 and
    // is held at 1 so lines don't fade.
    Grid(ImDrawList *list, ImVec2 origin, float size, ImU32 color)
        : list_(list), origin_(origin), unit_(size / kGrid), thickness_(std::max(1.0f, kStroke * unit_)),
          color_(color) {}

    ImVec2 at(Point p) const { return {origin_.x + p.x * unit_, origin_.y + p.y * unit_}; }
    float units(float n) const { return n * unit_; }

    void line(Point a, Point b) const { list_->AddLine(at(a), at(b), color_, thickness_); }
    // N is deduced from the braced point list, so the placed points fit a stack array and nothing
    // is allocated.
    template <size_t N>
    void polyline(const Point (&points)[N], bool closed) const {
        ImVec2 placed[N];
        std::transform(std::begin(points), std::end(points), placed, [this](Point p) { return at(p); });
        list_->AddPolyline(placed, static_cast<int>(N), color_, closed ? ImDrawFlags_Closed : ImDrawFlags_None,
                           thickness_);
    }
    void rounded(Point a, Point b, float radius) const {
        list_->AddRect(at(a), at(b), color_, units(radius), ImDrawFlags_None, thickness_);
    }
    void arc(Point centre, float radius, float from, float to, int segments) const {
        // PathArcTo only appends points to the draw list's shared path; PathStroke draws and
        // empties it. Leaving out the stroke would join this arc to the next path drawn.
        list_->PathArcTo(at(centre), units(radius), from, to, segments);
        list_->PathStroke(color_, ImDrawFlags_None, thickness_);
    }
    void ring(Point centre, float radius) const {
        list_->AddCircle(at(centre), units(radius), color_, 0, thickness_);
    }
    void dot(Point centre, float radius) const { list_->AddCircleFilled(at(centre), units(radius), color_); }
    // path_start, then bezier calls, then close_path: each curve starts at the last point of the
    // path, and close_path strokes and clears it.
    void path_start(Point p) const { list_->PathLineTo(at(p)); }
    void bezier(Point c1, Point c2, Point end) const { list_->PathBezierCubicCurveTo(at(c1), at(c2), at(end)); }
    void close_path() const { list_->PathStroke(color_, ImDrawFlags_Closed, thickness_); }

private:
    ImDrawList *list_;
    ImVec2 origin_;
    float unit_;
    float thickness_;
    ImU32 color_;
};

void resume_icon(const Grid &g) { g.polyline({{8, 5.5f}, {8, 18.5f}, {18, 12}}, true); }

void display_icon(const Grid &g) {
    g.rounded({3, 4.5f}, {21, 16.5f}, 2);
    g.line({12, 16.5f}, {12, 20});
    g.line({8, 20}, {16, 20});
}

void audio_icon(const Grid &g) {
    g.polyline({{4, 9.5f}, {7.5f, 9.5f}, {12, 6}, {12, 18}, {7.5f, 14.5f}, {4, 14.5f}}, true);
    // Angles are radians from the positive x axis, so a range symmetrical about 0 bulges to the
    // right, away from the speaker body.
    g.arc({13, 12}, 3.5f, -0.8f, 0.8f, 8);
    g.arc({13, 12}, 6.5f, -0.85f, 0.85f, 12);
}

void controls_icon(const Grid &g) {
    g.rounded({3, 8}, {21, 17.5f}, 4.5f);
    g.line({8, 10.5f}, {8, 15});
    g.line({5.75f, 12.75f}, {10.25f, 12.75f});
    g.dot({16, 11.5f}, 0.9f);
    g.dot({17.8f, 13.6f}, 0.9f);
}

void general_icon(const Grid &g) {
    g.ring({12, 12}, 3);
    // Eight spokes 45 degrees apart, from radius 5.5 to 8.5, clear of the ring of radius 3. For k
    // = 2 the angle is pi / 2 and the spoke runs from (12, 17.5) to (12, 20.5), downwards because
    // y grows down.
    for (int k = 0; k < 8; ++k) {
        const float angle = k * kPi / 4;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        g.line({12 + 5.5f * c, 12 + 5.5f * s}, {12 + 8.5f * c, 12 + 8.5f * s});
    }
}

void remaster_icon(const Grid &g) {
    g.polyline({{11, 3}, {13, 9.5f}, {19.5f, 11.5f}, {13, 13.5f}, {11, 20}, {9, 13.5f}, {2.5f, 11.5f}, {9, 9.5f}},
               true);
    g.line({18.5f, 3.5f}, {18.5f, 8.5f});
    g.line({16, 6}, {21, 6});
}

void mods_icon(const Grid &g) {
    g.polyline({{5, 9}, {10, 9}, {10, 6.5f}, {14, 6.5f}, {14, 9}, {19, 9}, {19, 13}, {21, 13}, {21, 17}, {19, 17},
                {19, 20}, {5, 20}},
               true);
}

void quit_icon(const Grid &g) {
    g.polyline({{14, 4}, {6, 4}, {5, 5}, {5, 19}, {6, 20}, {14, 20}}, false);
    g.line({10, 12}, {20, 12});
    g.polyline({{17, 9}, {20, 12}, {17, 15}}, false);
}

// Indexed by MenuCategory.
constexpr void (*kIcons[])(const Grid &) = {resume_icon,  display_icon,  audio_icon, controls_icon,
                                            general_icon, remaster_icon, mods_icon,  quit_icon};

// The fallback asks ImGui for its current font, so a context must be current when the style
// carries no bold font.
ImFont *bold_font(const GlyphStyle &style) { return style.bold != nullptr ? style.bold : ImGui::GetFont(); }

float text_width(const GlyphStyle &style, const char *text) {
    return bold_font(style)->CalcTextSizeA(style.bold_size, FLT_MAX, 0.0f, text).x;
}

// AddText places text by its top-left corner, so half the measured extent is taken off both axes.
// Measuring and drawing must use the same font and size or the text drifts off centre.
void centred_text(ImDrawList *list, const GlyphStyle &style, ImVec2 centre, ImU32 color, const char *text) {
    const float size = style.bold_size;
    const ImVec2 extent = bold_font(style)->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    list->AddText(bold_font(style), size, {centre.x - extent.x / 2, centre.y - extent.y / 2}, color, text);
}

// The label of a key cap, null for a cap that shows arrows or the up-down mark.
const char *cap_label(HintControl control) {
    switch (control) {
    case HintControl::Select:
        return "Enter";
    case HintControl::Back:
    case HintControl::Cancel:
        return "Esc";
    case HintControl::Clear:
        return "F2";
    default:
        return nullptr;
    }
}

float draw_key_cap(ImDrawList *list, const GlyphStyle &style, HintControl control, float x, float cy) {
    const float s = style.scale;
    const float g = 25 * s;
    const char *label = cap_label(control);
    // Caps without a label have a fixed width, 32.5 at scale 1. Labelled caps take the text plus
    // 12 and never get narrower than the 25 height: a 10-wide label gives 25, a 30-wide one gives
    // 42.
    const float width = label == nullptr ? 1.3f * g : std::max(g, 12 * s + text_width(style, label));
    list->AddRect({x, cy - g / 2}, {x + width, cy + g / 2}, style.hairline, 5 * s, ImDrawFlags_None, 1.0f);
    const ImVec2 centre{x + width / 2, cy};
    // Arrow centres sit 5 either side of the middle and each arrow is 7 wide, so at scale 1 the
    // pair spans 17 of the cap's 32.5.
    if (control == HintControl::Change || control == HintControl::Choose) {
        draw_arrow(list, {centre.x - 5 * s, cy}, 7 * s, false, style.text);
        draw_arrow(list, {centre.x + 5 * s, cy}, 7 * s, true, style.text);
    } else if (control == HintControl::Move) {
        draw_up_down(list, centre, 6 * s, style.text);
    } else if (label != nullptr) {
        centred_text(list, style, centre, style.text, label);
    }
    // The 8-unit gap is part of the returned x, so whatever follows can start there directly.
    return x + width + 8 * s;
}

}  // namespace

void draw_icon(ImDrawList *list, MenuCategory category, ImVec2 origin, float size, ImU32 color) {
    const auto index = static_cast<size_t>(category);
    // The cast makes a negative category a huge index, so this one test rejects values below and
    // above the table.
    if (index < std::size(kIcons)) {
        kIcons[index](Grid(list, origin, size, color));
    }
}

// Four curves run from the top point round the outline and end where they began, at (12, 3); the
// stem is a separate line because close_path has already emptied the path.
void draw_crest(ImDrawList *list, ImVec2 origin, float size, ImU32 color) {
    const Grid g(list, origin, size, color);
    g.path_start({12, 3});
    g.bezier({15, 7}, {17, 9.5f}, {17, 12.5f});
    g.bezier({17, 15.5f}, {14.5f, 17.5f}, {12, 17.5f});
    g.bezier({9.5f, 17.5f}, {7, 15.5f}, {7, 12.5f});
    g.bezier({7, 9.5f}, {9, 7}, {12, 3});
    g.close_path();
    g.line({12, 21}, {12, 14});
}

void draw_arrow(ImDrawList *list, ImVec2 centre, float size, bool right, ImU32 color) {
    const float half = size / 2;
    // Tip and base swap sides with the direction; the box round the centre stays the same, so both
    // directions line up when given mirrored centres.
    const float tip = right ? centre.x + half : centre.x - half;
    const float base = right ? centre.x - half : centre.x + half;
    list->AddTriangleFilled({tip, centre.y}, {base, centre.y - half}, {base, centre.y + half}, color);
}

void draw_up_down(ImDrawList *list, ImVec2 centre, float size, ImU32 color) {
    // Here size is the reach from the centre to each tip, so the mark is 2 * size tall and size
    // wide, unlike draw_arrow, where size is the whole box. The bases sit one unit from the
    // centre, and that offset does not scale.
    const float half = size / 2;
    list->AddTriangleFilled({centre.x, centre.y - size}, {centre.x - half, centre.y - 1},
                            {centre.x + half, centre.y - 1}, color);
    list->AddTriangleFilled({centre.x, centre.y + size}, {centre.x + half, centre.y + 1},
                            {centre.x - half, centre.y + 1}, color);
}

void draw_dpad(ImDrawList *list, const GlyphStyle &style, ImVec2 centre, float size, bool vertical) {
    // l and w are half extents: each arm is size long and 0.34 * size thick. The small square is
    // drawn last because it covers the crossing of the two arms.
    const float l = size * 0.5f;
    const float w = size * 0.17f;
    const float rounding = 1.5f * style.scale;
    list->AddRectFilled({centre.x - w, centre.y - l}, {centre.x + w, centre.y + l},
                        vertical ? style.text : style.dpad_dim, rounding);
    list->AddRectFilled({centre.x - l, centre.y - w}, {centre.x + l, centre.y + w},
                        vertical ? style.dpad_dim : style.text, rounding);
    list->AddRectFilled({centre.x - w, centre.y - w}, {centre.x + w, centre.y + w}, style.dpad_dim);
}

void draw_face_button(ImDrawList *list, const GlyphStyle &style, SDL_GamepadButton button, ImVec2 centre,
                      float radius) {
    // A glyph colour of 0 means the button has none of its own: the ring then falls back to the
    // hairline and the mark to the text colour. Otherwise both share the glyph's colour.
    const PadGlyph glyph = face_glyph(style.pad, button);
    list->AddCircle(centre, radius, glyph.color != 0 ? glyph.color : style.hairline, 0, 1.0f);
    const ImU32 mark = glyph.color != 0 ? glyph.color : style.text;
    const float thickness = std::max(1.0f, kStroke * style.scale);
    // m is the half extent of the drawn marks: a radius of 12.5 gives about 5.6, which leaves
    // clear space inside the ring. Letters are sized by the style's bold size instead.
    const float m = 0.45f * radius;
    const float cx = centre.x;
    const float cy = centre.y;
    switch (glyph.shape) {
    case PadGlyph::Shape::Letter:
        centred_text(list, style, centre, mark, glyph.letter);
        break;
    case PadGlyph::Shape::Cross:
        list->AddLine({cx - m, cy - m}, {cx + m, cy + m}, mark, thickness);
        list->AddLine({cx - m, cy + m}, {cx + m, cy - m}, mark, thickness);
        break;
    case PadGlyph::Shape::Circle:
        list->AddCircle(centre, m, mark, 0, thickness);
        break;
    case PadGlyph::Shape::Square:
        list->AddRect({cx - 0.85f * m, cy - 0.85f * m}, {cx + 0.85f * m, cy + 0.85f * m}, mark, 0.0f,
                      ImDrawFlags_None, thickness);
        break;
    case PadGlyph::Shape::Triangle:
        list->AddTriangle({cx, cy - m}, {cx + m, cy + 0.75f * m}, {cx - m, cy + 0.75f * m}, mark, thickness);
        break;
    }
}

float draw_glyph(ImDrawList *list, const GlyphStyle &style, HintControl control, float x, float cy) {
    if (control == HintControl::None) {
        return x;
    }
    // Clear gets its F2 key cap even while a gamepad is in use, so this test has to come before
    // the pad switch, whose default would draw it as a d-pad. None has already returned x
    // unchanged and takes up no room.
    if (control == HintControl::Clear || style.keyboard) {
        return draw_key_cap(list, style, control, x, cy);
    }
    const float g = 25 * style.scale;
    const ImVec2 centre{x + g / 2, cy};
    switch (control) {
    case HintControl::Select:
        draw_face_button(list, style, style.confirm, centre, g / 2);
        break;
    case HintControl::Back:
    case HintControl::Cancel:
        draw_face_button(list, style, style.back, centre, g / 2);
        break;
    case HintControl::Move:
        draw_dpad(list, style, centre, 0.85f * g, true);
        break;
    default:  // Change, Choose
        draw_dpad(list, style, centre, 0.85f * g, false);
        break;
    }
    // Pad glyphs all advance by the same amount, 33 at scale 1, while key caps advance by their
    // own width.
    return x + g + 8 * style.scale;
}

}  // namespace kesh::settings
