// The shop's windows: their growing and shrinking frames, the list's scroll arrows and scroll bar, and the
// packet area of the frame.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/shop/shop_state.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/gpu/graphics_boundary.h"

using namespace kesh::shop;

namespace {

// A drawing area of 224 lines fits at either top below: 8 to 231 in the upper buffer, 240 to 463
// in the lower.
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 224;
constexpr int32_t kUpperTop = 8;
constexpr int32_t kLowerTop = 240;
// Opening counts the step up to this value and closing counts it down, so step over kGrowSteps is
// the fraction of full size drawn.
constexpr uint32_t kGrowSteps = 8;

// The list's scroll arrows and its bar, beside the list window.
constexpr int32_t kArrowX = 286;
constexpr int32_t kArrowDownY = 172;
constexpr int32_t kArrowUpY = 56;
constexpr int32_t kBarFrameGap = 3;
constexpr int32_t kBarFrameWidth = 10;
constexpr int32_t kBarWidth = 6;
constexpr int32_t kBarX = 1;

// End of the packet area for the frame being built. Null until shop_draw_windows first runs, which
// must set it before a packet is taken.
const uint8_t *s_end = nullptr;

// AddPrim puts a packet at the head of its list, so the environment takes effect after the packets
// linked later and before those linked earlier. It thereby resets the drawing area between one
// window's packets and the next.
uint8_t *link_environment(uint8_t *cursor, OT_TYPE *ot, const DRAWENV &env) {
    if (DR_ENV *e = screen_take_packet<DR_ENV>(cursor, s_end)) {
        SetDrawEnv(e, &env);
        AddPrim(ot, e);
    }
    return cursor;
}

// The scroll bar's frame and its bar; a list without rows has none.
uint8_t *scroll_bar(uint8_t *cursor, OT_TYPE *ot, const ShopWindow &list, int32_t lower) {
    const int32_t rows = g_shop_entry_count;
    if (rows <= 0) {
        return cursor;
    }
    const int32_t h = list.height();
    // The bar's share of h is the rows that fit over the rows that exist. If rows were 16 high, h
    // = 112 with 14 entries would give 7 * 112 / 14 = 56. A list that fits, or nearly, gets a bar
    // of the full height.
    int32_t bar = (h / kRowHeight) * h / rows;
    if (bar >= h - 2) {
        bar = h;
    }
    // Whole rows scrolled, not pixels, set the position, so the bar moves in row steps. With the
    // same numbers and two rows scrolled, y is 109 * 2 / 14 = 15.
    const int32_t y = (h - 3) * (g_shop_scroll_y / kRowHeight) / rows;
    if (TILE *t = screen_take_packet<TILE>(cursor, s_end)) {
        SetTile(t);
        t->r0 = 0;
        t->g0 = 255;
        t->b0 = 255;
        t->x0 = kBarX;
        t->y0 = static_cast<int16_t>(y);
        t->w = kBarWidth;
        t->h = static_cast<int16_t>(bar);
        AddPrim(ot, t);
    }
    return field_draw_menu_frame(cursor, ot, list.x() + list.width() + kBarFrameGap, list.y(), kBarFrameWidth, h, lower, 0);
}

// Arrows are linked first, then the environment, then the scroll bar, which means the GPU handles
// them in the opposite order. The down arrow shows while rows remain below the window, the up
// arrow once the list has left its top.
uint8_t *list_decorations(uint8_t *cursor, OT_TYPE *ot, const ShopWindow &list, const DRAWENV &env, int32_t lower) {
    if (g_shop_scroll_y + list.height() < kRowHeight * g_shop_entry_count) {
        cursor = field_draw_menu_scroll_arrow(cursor, ot, kArrowX, kArrowDownY, 0);
    }
    if (g_shop_scroll_y != 0) {
        cursor = field_draw_menu_scroll_arrow(cursor, ot, kArrowX, kArrowUpY, 1);
    }
    cursor = link_environment(cursor, ot, env);
    return scroll_bar(cursor, ot, list, lower);
}

// A window drawn at `step` eighths of its size, its content kept in place.
uint8_t *draw_scaled(uint8_t *cursor, OT_TYPE *ot, const ShopWindow &w, uint32_t step, int32_t lower, int32_t bright) {
    // The window shrinks about its centre. For a width of 200 at step 3, inner_w is 75 and x_inset
    // is 62. The content callback gets the insets so that it can offset what it draws.
    const int32_t inner_w = w.width() * static_cast<int32_t>(step) / static_cast<int32_t>(kGrowSteps);
    const int32_t inner_h = w.height() * static_cast<int32_t>(step) / static_cast<int32_t>(kGrowSteps);
    const int32_t x_inset = (w.width() - inner_w) / 2;
    const int32_t y_inset = (w.height() - inner_h) / 2;
    if (w.draw != nullptr) {
        cursor = w.draw(ot, cursor, x_inset, y_inset);
    }
    return field_draw_menu_frame(cursor, ot, w.x() + x_inset, w.y() + y_inset, inner_w, inner_h, lower, bright);
}

}  // namespace

namespace kesh::shop {

const uint8_t *packets_end() { return s_end; }

void shop_draw_windows(FieldRenderHalf *render, ShopPacketBuffer *buffer) {
    const int32_t lower = render->display_rect.y == 1 ? 1 : 0;
    DRAWENV env{};
    kesh_graphics_default_drawing(&env, 0, lower != 0 ? kLowerTop : kUpperTop, kScreenWidth, kScreenHeight);
    s_end = buffer->packets + ShopPacketBuffer::kPacketBytes;
    OT_TYPE *ot = &render->ordering_table[0];
    uint8_t *cursor = buffer->prim_cursor;
    for (int32_t i = 0; i < kShopWindows; ++i) {
        ShopWindow &w = g_shop_windows[i];
        const uint32_t state = w.state();
        if (state == SHOP_WINDOW_FREE) {
            continue;
        }
        // The list's decorations are linked ahead of its content and frame, and so are drawn after
        // them.
        if (i == kListWindow) {
            cursor = list_decorations(cursor, ot, w, env, lower);
        }
        cursor = link_environment(cursor, ot, env);
        const int32_t bright = i == kPromptWindow ? 1 : 0;
        const uint32_t step = w.anim_step();
        switch (state) {
        case SHOP_WINDOW_OPENING:
            // Nothing is read while a window grows, nor in the frame it opens: input starts on the next.
            g_pad_input = 0;
            cursor = draw_scaled(cursor, ot, w, step, lower, bright);
            // Steps 0 to 7 are drawn while opening. Step 7 stores 8 and marks the window open, so
            // full size first appears on the next frame.
            w.set_anim_step(step + 1);
            if (step + 1 >= kGrowSteps) {
                w.set_state(SHOP_WINDOW_OPEN);
                field_reset_input_repeat();
            }
            break;
        case SHOP_WINDOW_OPEN:
            if (w.draw != nullptr) {
                cursor = w.draw(ot, cursor, 0, 0);
            }
            cursor = field_draw_menu_frame(cursor, ot, w.x(), w.y(), w.width(), w.height(), lower, bright);
            break;
        // Any state besides free, opening and open shrinks the window. From step 8 it draws 8/8
        // down to 1/8 and is then freed; a step already at 0 is drawn once at no size and freed
        // without wrapping below zero.
        default:
            cursor = draw_scaled(cursor, ot, w, step, lower, bright);
            w.set_anim_step(step == 0 ? 0 : step - 1);
            if (step <= 1) {
                w.set_state(SHOP_WINDOW_FREE);
            }
            g_shop_notice_active = 0;
            break;
        }
    }
    buffer->prim_cursor = cursor;
}

}  // namespace kesh::shop
