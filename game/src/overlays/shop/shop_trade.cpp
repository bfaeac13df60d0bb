// The shop's set-up, its frame, the list's and the prompt's input, and the trades with their limits on
// money, stock and room.
#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/main/field_loop.h"
#include "game/src/overlays/shop/shop_state.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"

using namespace kesh::shop;

namespace {

constexpr int32_t kPanCentre = 128;
constexpr int32_t kShopFrameStyle = 0x20;
constexpr int32_t kLowerHalfTop = 240;
constexpr int32_t kPageSteps = 7;
constexpr int32_t kGlideFrames = 4;
// The list shows rows from the scroll down this far; a cursor past it scrolls so that it shows on the
// seventh row.
constexpr int32_t kScrollDownReach = 101;
constexpr int32_t kScrollDownLead = 96;

constexpr uint32_t kConfirm = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr uint32_t kCancel = PAD_BTN_CIRCLE;
constexpr uint32_t kDismissNotice = kConfirm | kCancel;
constexpr uint32_t kDirections = PAD_BTN_UP | PAD_BTN_RIGHT | PAD_BTN_DOWN | PAD_BTN_LEFT;

struct WindowPlace {
    int32_t x, y, width, height;
    ShopDrawFunc draw;
};
// Windows 1 to 4 as the shop opens them.
const WindowPlace kOpeningWindows[] = {
    {160, 32, 122, 20, shop_draw_money_window},
    {8, 56, 294, 116, shop_draw_list_window},
    {10, 176, 300, 36, shop_draw_detail_window},
    {32, 32, 112, 20, shop_draw_title_window},
};
constexpr WindowPlace kNoticePlace = {32, 112, 256, 16, shop_draw_notice_window};
constexpr WindowPlace kPromptPlace = {64, 112, 192, 32, nullptr};

SavedGameLayout &save() { return kesh_saved_game_record(); }

uint32_t pad() { return static_cast<uint32_t>(g_pad_input); }

// A price as the trades count it: a negative one (a script's or a save's) is worth nothing.
int64_t unit_price(const ShopEntry &entry) { return std::max<int64_t>(entry.price, 0); }

int32_t free_inventory_records() {
    return static_cast<int32_t>(std::count_if(std::begin(save().items), std::end(save().items),
                                              [](const FieldItemRecord &r) { return !r.present(); }));
}

// Puts copies of the record into the next free inventory records, at most `quantity`; the copies made.
// The free records need not follow each other: a sale in this visit leaves a hole until the shop is left.
int32_t place_copies(const FieldItemRecord &record, int32_t quantity) {
    int32_t placed = 0;
    for (FieldItemRecord &slot : save().items) {
        if (placed == quantity) {
            break;
        }
        if (!slot.present()) {
            slot = record;
            ++placed;
        }
    }
    return placed;
}

void add_sell_rows() {
    int32_t rows = 0;
    for (size_t i = 0; i < SavedGameLayout::kItems && save().items[i].present(); ++i) {
        g_shop_entry_buffer[rows++] = {static_cast<uint16_t>(ShopEntry::kEquipmentBit + i), 1, save().items[i].value};
    }
    // The equipment comes first; the stackable items fill what is left of the list's rows.
    for (int32_t id = 0; id < kShopStackableItems && rows < kShopListRows; ++id) {
        if (save().item_counts[id] != 0) {
            g_shop_entry_buffer[rows++] = {static_cast<uint16_t>(id), save().item_counts[id],
                                           g_shop_item_sell_prices[id]};
        }
    }
    g_shop_entry_count = rows;
}

void add_buy_rows(int32_t count, const ShopEntry *entries) {
    const int32_t rows = entries == nullptr ? 0 : std::clamp(count, 0, kShopListRows);
    std::copy_n(entries, rows, g_shop_entry_buffer);
    g_shop_entry_count = rows;
}

// After the cursor moved: the glide towards a place that shows it.
void follow_cursor() {
    play(kSoundMove);
    const int32_t y = kRowHeight * g_shop_cursor;
    if (y - g_shop_scroll_y >= kScrollDownReach) {
        g_shop_scroll_target = y - kScrollDownLead;
        g_shop_scroll_frames = kGlideFrames;
    } else if (y - g_shop_scroll_y < 0) {
        g_shop_scroll_target = y;
        g_shop_scroll_frames = kGlideFrames;
    }
}

// One step up or down, wrapping; true when it landed on the first or the last row.
bool step_cursor(bool down) {
    const int32_t last = g_shop_entry_count - 1;
    if (down) {
        g_shop_cursor = g_shop_cursor >= last ? 0 : g_shop_cursor + 1;
    } else {
        g_shop_cursor = g_shop_cursor <= 0 ? last : g_shop_cursor - 1;
    }
    g_shop_quantity = 1;
    return g_shop_cursor == 0 || g_shop_cursor == last;
}

// Whether the row has room for another unit of the quantity: its stock, or 99 when unlimited.
int32_t quantity_limit(const ShopEntry &entry) { return entry.count == 0 ? kMaxOwned : entry.count; }

void confirm_row() {
    const ShopEntry *entry = tradeable(g_shop_cursor);
    if (entry == nullptr) {
        return;
    }
    if (g_shop_is_buying == 0) {
        shop_open_sell_prompt();
        return;
    }
    const int64_t total = int64_t{g_shop_quantity} * entry->price;
    if (entry->price < 0 || money() < total) {
        play(kSoundRefused);
        return;
    }
    const bool room = row_record(*entry) != nullptr ? field_find_free_inventory_record() != nullptr
                                                    : save().item_counts[entry->id] < kMaxOwned;
    if (!room) {
        play(kSoundRefused);
        open_notice(kNoticeNoRoom);
        field_reset_input_repeat();
        return;
    }
    shop_open_buy_prompt();
}

void leave() {
    play(kSoundCancel);
    if (g_shop_is_buying == 0) {
        // The sold records were only emptied, so that the rows' record indexes stayed valid.
        field_compact_inventory();
    }
    field_restore_fade_target();
    for (ShopWindow &w : g_shop_windows) {
        if (w.state() != SHOP_WINDOW_FREE) {
            w.set_state(SHOP_WINDOW_CLOSING);
        }
    }
}

// One move of the cursor: a single step, or a page of steps that stops on the first or the last row.
void move_cursor(bool down, bool page) {
    for (int32_t step = 0; step < (page ? kPageSteps : 1); ++step) {
        if (step_cursor(down)) {
            break;
        }
    }
}

// Every button held in the word acts, in this order: Up, Down, Left, Right, Confirm, Cancel. So Right with
// Cross raises the quantity and then asks to buy it, and Up with Down moves up and back down.
void list_input() {
    uint32_t input = pad();
    bool page = false;
    if ((input & PAD_BTN_R1) != 0) {
        input = (input & ~PAD_BTN_R1) | PAD_BTN_DOWN;
        page = true;
    }
    if ((input & PAD_BTN_L1) != 0) {
        input = (input & ~PAD_BTN_L1) | PAD_BTN_UP;
        page = true;
    }
    if (g_shop_entry_count <= 0) {
        // No row to move over, size or trade.
        if ((input & kCancel) != 0) {
            leave();
        }
        return;
    }
    const bool up = (input & PAD_BTN_UP) != 0;
    const bool down = (input & PAD_BTN_DOWN) != 0;
    if (up) {
        move_cursor(false, page);
    }
    if (down) {
        move_cursor(true, page);
    }
    if (up || down) {
        follow_cursor();
    }
    const ShopEntry &selected = g_shop_entries[g_shop_cursor];
    if ((input & PAD_BTN_LEFT) != 0 && g_shop_quantity > 1) {
        play(kSoundMove);
        --g_shop_quantity;
    }
    if ((input & PAD_BTN_RIGHT) != 0 && g_shop_quantity < quantity_limit(selected)) {
        play(kSoundMove);
        ++g_shop_quantity;
    }
    if ((input & kConfirm) != 0) {
        confirm_row();
    }
    if ((input & kCancel) != 0) {
        leave();
    }
}

void glide() {
    if (g_shop_scroll_frames != 0) {
        g_shop_scroll_y += (g_shop_scroll_target - g_shop_scroll_y) / g_shop_scroll_frames;
        --g_shop_scroll_frames;
    } else {
        g_shop_scroll_y = g_shop_scroll_target;
    }
}

void buy(ShopEntry &entry) {
    int32_t q = g_shop_quantity;
    bool reduced = false;
    if (const FieldItemRecord *record = row_record(entry)) {
        const int32_t room = free_inventory_records();
        if (room < q) {
            q = room;
            reduced = true;
        }
        q = place_copies(*record, q);
    } else {
        const int32_t owned = save().item_counts[entry.id];
        if (kMaxOwned - owned < q) {
            q = std::max(kMaxOwned - owned, 0);
            reduced = true;
        }
        save().item_counts[entry.id] = static_cast<uint8_t>(owned + q);
    }
    play(kSoundTrade);
    // The prompt opened only with money for the whole quantity, and a cut quantity costs less.
    const int64_t total = int64_t{q} * unit_price(entry);
    save().money = static_cast<uint32_t>(std::max<int64_t>(int64_t{save().money} - total, 0));
    if (entry.count != 0) {
        entry.count = static_cast<uint16_t>(std::max(entry.count - q, 0));
        if (entry.count == 0) {
            entry.id = ShopEntry::kEmpty;
        }
    }
    if (reduced) {
        open_notice(kNoticeReduced);
    }
}

void sell(ShopEntry &entry) {
    int32_t q = g_shop_quantity;
    if (row_record(entry) != nullptr) {
        save().items[entry.id & ShopEntry::kIndexMask].name[0] = 0;
        entry.id = ShopEntry::kEmpty;
        q = 1;
    } else {
        const int32_t owned = save().item_counts[entry.id];
        q = std::min(q, owned);
        save().item_counts[entry.id] = static_cast<uint8_t>(owned - q);
        entry.count = static_cast<uint16_t>(std::max(entry.count - q, 0));
        if (save().item_counts[entry.id] == 0) {
            entry.id = ShopEntry::kEmpty;
        }
    }
    play(kSoundTrade);
    // The limit caps what a sale adds: money already above it (a save may hold that) stays as it is.
    const int64_t before = save().money;
    if (before < kMoneyLimit) {
        save().money = static_cast<uint32_t>(std::min<int64_t>(before + int64_t{q} * unit_price(entry), kMoneyLimit));
    }
}

void end_prompt() {
    g_shop_windows[kPromptWindow].set_state(SHOP_WINDOW_FREE);
    g_shop_prompt_active = 0;
    field_reset_input_repeat();
    // The press that ended the prompt is not read again by the list in this frame.
    g_pad_input = 0;
}

}  // namespace

namespace kesh::shop {

void play(int32_t sound) { field_play_sound(sound, kPanCentre); }

uint32_t money() { return save().money; }

bool is_stackable(const ShopEntry &entry) {
    return (entry.id & ShopEntry::kEquipmentBit) == 0 && entry.id < kShopStackableItems;
}

const FieldItemRecord *row_record(const ShopEntry &entry) {
    if (entry.id == ShopEntry::kEmpty || (entry.id & ShopEntry::kEquipmentBit) == 0 || g_shop_item_records == nullptr) {
        return nullptr;
    }
    const uint32_t index = entry.id & ShopEntry::kIndexMask;
    return index < SavedGameLayout::kItems ? &g_shop_item_records[index] : nullptr;
}

const ShopEntry *tradeable(int32_t row) {
    if (g_shop_entries == nullptr || row < 0 || row >= g_shop_entry_count) {
        return nullptr;
    }
    const ShopEntry &entry = g_shop_entries[row];
    if (entry.id == ShopEntry::kEmpty || (row_record(entry) == nullptr && !is_stackable(entry))) {
        return nullptr;
    }
    return &entry;
}

void open_notice(int32_t id) {
    g_shop_notice_active = 1;
    g_shop_notice_id = id;
    set_window(kPromptWindow, kNoticePlace.x, kNoticePlace.y, kNoticePlace.width, kNoticePlace.height,
               kNoticePlace.draw, SHOP_WINDOW_OPENING, 1);
}

static void open_prompt(ShopDrawFunc draw) {
    set_window(kPromptWindow, kPromptPlace.x, kPromptPlace.y, kPromptPlace.width, kPromptPlace.height, draw,
               SHOP_WINDOW_OPENING, 1);
    g_shop_prompt_active = 1;
    g_shop_confirm_choice = 0;
    field_reset_input_repeat();
}

void shop_open_buy_prompt() { open_prompt(shop_draw_buy_prompt); }
void shop_open_sell_prompt() { open_prompt(shop_draw_sell_prompt); }

void prompt_input() {
    const uint32_t input = pad();
    // A direction toggles the choice first; a confirm in the same word answers the toggled choice.
    if ((input & kDirections) != 0) {
        play(kSoundMove);
        g_shop_confirm_choice ^= 1;
    }
    const bool confirm = (input & kConfirm) != 0;
    if ((input & kCancel) != 0 || (confirm && g_shop_confirm_choice != 0)) {
        play(kSoundCancel);
        end_prompt();
        return;
    }
    if (!confirm) {
        return;
    }
    const ShopEntry *selected = tradeable(g_shop_cursor);
    // The prompt's own window closes first, so that a notice the trade opens takes window 0.
    end_prompt();
    if (selected != nullptr) {
        ShopEntry &entry = g_shop_entries[g_shop_cursor];
        if (g_shop_is_buying != 0) {
            buy(entry);
        } else {
            sell(entry);
        }
    }
    g_shop_quantity = 1;
}

void set_window(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height, ShopDrawFunc draw,
                ShopWindowState state, uint32_t step) {
    ShopWindow &w = g_shop_windows[index];
    w.set_place(x, y, width, height);
    w.draw = draw;
    w.set_state(state);
    w.set_anim_step(step);
}

}  // namespace kesh::shop

void shop_init(uint8_t *work, int32_t is_buying, int32_t entry_count, ShopEntry *entries,
               FieldItemRecord *item_records, int32_t title_text_id) {
    g_shop_work_buffer = reinterpret_cast<ShopPacketBuffer *>(work);
    g_shop_work_end = work + kShopWorkBytes;
    field_set_default_fade_target();
    g_shop_frame_index = 0;
    g_shop_finished = 0;
    g_shop_is_buying = is_buying != 0 ? 1 : 0;
    g_shop_title_text_id = title_text_id;
    field_reset_input_repeat();
    g_shop_prompt_active = 0;
    g_shop_confirm_choice = 0;
    g_shop_entries = g_shop_entry_buffer;
    for (ShopWindow &w : g_shop_windows) {
        w = {};
    }
    if (g_shop_is_buying == 0) {
        g_shop_item_records = save().items;
        add_sell_rows();
    } else {
        g_shop_item_records = item_records;
        add_buy_rows(entry_count, entries);
        g_shop_windows[kPromptWindow].draw = shop_draw_notice_window;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const WindowPlace &p = kOpeningWindows[i];
        set_window(kMoneyWindow + i, p.x, p.y, p.width, p.height, p.draw, SHOP_WINDOW_OPENING, 1);
    }
    g_shop_scroll_y = 0;
    g_shop_scroll_target = 0;
    g_shop_scroll_frames = 0;
    g_shop_cursor = 0;
    g_shop_quantity = 1;
    g_shop_notice_active = 0;
    g_shop_notice_id = 0;
    g_field_menu_frame_style = kShopFrameStyle;
}

int32_t shop_update_unchecked(FieldRenderHalf *render) {
    ShopPacketBuffer *buffer = &g_shop_work_buffer[g_shop_frame_index & 1];
    buffer->prim_cursor = buffer->packets;
    field_text_reset_scratch();
    kesh_draw_shop_begin();
    shop_draw_windows(render, buffer);
    const uint32_t money_state = g_shop_windows[kMoneyWindow].state();
    if (money_state == SHOP_WINDOW_FREE) {
        g_shop_finished = 1;
    } else if (money_state == SHOP_WINDOW_OPEN) {
        if (g_shop_notice_active != 0) {
            if ((pad() & kDismissNotice) != 0) {
                g_shop_windows[kPromptWindow].set_state(SHOP_WINDOW_CLOSING);
            }
        } else if (g_shop_prompt_active == 0 && g_shop_scroll_frames == 0) {
            list_input();
        }
    }
    glide();
    kesh_draw_shop_end();
    field_text_upload_immediate_cache();
    g_shop_frame_index ^= 1;
    if (g_shop_finished == 0) {
        return 0;
    }
    field_text_reset_windows();
    return 1;
}

int32_t kesh_native_shop_update(FieldRenderHalf *render) {
    if (render == nullptr) {
        kesh_native_field_fail("SHOP frame missing");
    }
    const int16_t saved = render->display_rect.y;
    render->display_rect.y = render->draw_env.clip.y >= kLowerHalfTop ? 1 : 0;
    const int32_t result = shop_update_unchecked(render);
    render->display_rect.y = saved;
    return result;
}
