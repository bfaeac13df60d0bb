#pragma once
// What the shop's files share: its state (the shop unit's bindings hold it), the windows' places and the
// texts, and the trade and prompt steps the prompt's drawer runs.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/shop/shop.h"

struct FieldItemRecord;
struct FieldRenderHalf;

inline constexpr int32_t kShopListRows = 336;
inline constexpr int32_t kShopWindows = 8;
inline constexpr size_t kShopTextArchiveBytes = 7748;
inline constexpr int32_t kShopStackableItems = 256;

extern ShopEntry g_shop_entry_buffer[kShopListRows];
extern ShopEntry *g_shop_entries;
extern int32_t g_shop_entry_count;
extern int32_t g_shop_cursor;
extern int32_t g_shop_quantity;
extern int32_t g_shop_scroll_y;
extern int32_t g_shop_scroll_target;
extern int32_t g_shop_scroll_frames;
extern int32_t g_shop_is_buying;
extern FieldItemRecord *g_shop_item_records;
extern int32_t g_shop_title_text_id;
extern int32_t g_shop_notice_active;
extern int32_t g_shop_notice_id;
extern int32_t g_shop_prompt_active;
extern int32_t g_shop_confirm_choice;
extern int32_t g_shop_finished;
extern ShopWindow g_shop_windows[kShopWindows];
extern ShopPacketBuffer *g_shop_work_buffer;
extern int32_t g_shop_frame_index;
extern uint8_t *g_shop_work_end;
// From the disc: the selling prices of the stackable items, by id, and the shop's own texts.
extern uint16_t g_shop_item_sell_prices[kShopStackableItems];
extern uint8_t g_shop_text_archive[kShopTextArchiveBytes];

namespace kesh::shop {

// The windows by role.
enum ShopWindowIndex : int32_t {
    kPromptWindow = 0,  // the notice or the Yes/No prompt
    kMoneyWindow = 1,
    kListWindow = 2,
    kDetailWindow = 3,
    kTitleWindow = 4,
};

// Notices.
inline constexpr int32_t kNoticeNoRoom = 0;
inline constexpr int32_t kNoticeReduced = 1;

// Sounds, played at the centre.
inline constexpr int32_t kSoundMove = 125;
inline constexpr int32_t kSoundRefused = 120;
inline constexpr int32_t kSoundCancel = 127;
inline constexpr int32_t kSoundTrade = 180;
void play(int32_t sound);

// Money never passes this.
inline constexpr uint32_t kMoneyLimit = 10000000;
// Owned units of a stackable item never pass this, nor does a quantity.
inline constexpr int32_t kMaxOwned = 99;

// The list's geometry: a row's height and the visible height.
inline constexpr int32_t kRowHeight = 16;

// Sections of the text archive.
enum ShopTextSection : int32_t {
    SHOP_TEXT_ITEM_DESCRIPTIONS = 0,
    SHOP_TEXT_ITEM_NAMES = 1,
    SHOP_TEXT_EQUIPMENT_TYPES = 2,
    SHOP_TEXT_INSTRUMENT_SPELLS = 3,
};
// The archive's text: empty when the section, the entry or the text lies outside the archive.
const uint8_t *archive_text(int32_t section, int32_t entry);
// The shop's UI text (the field's UI table from byte 224), bounded alike.
const uint8_t *ui_text(int32_t entry);

// The selected row, or null for none, an empty row, or one that names no record or item the shop has.
const ShopEntry *tradeable(int32_t row);
// The equipment record a row names, or null (a stackable row, or an index outside the 100 records).
const FieldItemRecord *row_record(const ShopEntry &entry);
// Whether the row names a stackable item id the tables hold (0 to 255).
bool is_stackable(const ShopEntry &entry);

// The money as the shop reads it.
uint32_t money();

// Window 0 as a notice or a prompt.
void open_notice(int32_t id);
void shop_open_buy_prompt();
void shop_open_sell_prompt();
// The prompt's input, which its drawer takes (only while window 0 is open).
void prompt_input();

// Draws every window of the frame into the packet buffer (its cursor moves on).
void shop_draw_windows(FieldRenderHalf *render, ShopPacketBuffer *buffer);
// Sets a window up at its place with its drawer, in the given state and step.
void set_window(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height, ShopDrawFunc draw,
                ShopWindowState state, uint32_t step);

// The drawers.
uint8_t *shop_draw_money_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *shop_draw_list_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *shop_draw_detail_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *shop_draw_title_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *shop_draw_notice_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *shop_draw_buy_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *shop_draw_sell_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// The end of this frame's packet area (packets are taken only while they fit before it).
const uint8_t *packets_end();

}  // namespace kesh::shop

// One frame without the frame half's check: 0 while running, 1 once the shop has closed.
int32_t shop_update_unchecked(FieldRenderHalf *render);
