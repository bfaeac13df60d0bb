// The shop's objects that its unit's bindings fill from the overlay image: its state words, its windows
// and its list, and the selling prices read from the disc.
#include "game/src/overlays/shop/shop_state.h"

uint16_t g_shop_item_sell_prices[kShopStackableItems];
int32_t g_shop_title_text_id;
int32_t g_shop_frame_index;
uint8_t *g_shop_work_end;
int32_t g_shop_is_buying;
int32_t g_shop_finished;
ShopPacketBuffer *g_shop_work_buffer;
int32_t g_shop_confirm_choice;
int32_t g_shop_prompt_active;
ShopWindow g_shop_windows[kShopWindows];
int32_t g_shop_notice_active;
int32_t g_shop_notice_id;
int32_t g_shop_quantity;
FieldItemRecord *g_shop_item_records;
int32_t g_shop_scroll_y;
int32_t g_shop_scroll_target;
ShopEntry *g_shop_entries;
ShopEntry g_shop_entry_buffer[kShopListRows];
int32_t g_shop_entry_count;
int32_t g_shop_cursor;
int32_t g_shop_scroll_frames;
