#pragma once
// The reward feed: the short rows at the side of the field that tell the player what a battle gave, when
// the rewards are not shown on a result screen. The battle adds rows, the field's UI ages them once a frame
// and draws the visible ones from the values handed out here; the feed owns no drawing.

#include <cstdint>

enum KeshRewardFeedKind : int32_t {
    KESH_REWARD_FEED_EXPERIENCE = 0,
    KESH_REWARD_FEED_MONEY = 1,
    KESH_REWARD_FEED_ITEM = 2,
};

// A visible row as the drawing code takes it: `slide` pixels still to slide in, `brightness` 0 to 128.
struct KeshRewardFeedRow {
    int32_t kind;
    const uint8_t *text;  // the item's name in the game's encoding; null for experience and money
    int32_t amount;
    int32_t brightness;
    int32_t slide;
};

// Adds a reward. Rows merge by kind and by text object (the same pointer into the game's name table), the
// amount stopping at 99,999,999; an item without a text is ignored, and the other kinds drop their text.
void kesh_reward_feed_add(int32_t kind, const uint8_t *text, int32_t amount);
// Ages the visible rows by one frame and removes those that have had their time: the visible rows left.
int32_t kesh_reward_feed_advance();
// The rows shown now, at most 4.
int32_t kesh_reward_feed_visible();
// Fills `row` with visible row `index`: 1, or 0 when there is no such row or `row` is null.
int32_t kesh_reward_feed_row(int32_t index, KeshRewardFeedRow *row);
// Empties the feed (each field entry).
void kesh_reward_feed_clear();
