#include "src/field/reward_feed.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace {

constexpr size_t kRows = 16;
constexpr size_t kVisibleRows = 4;
constexpr int64_t kAmountLimit = 99'999'999;
// A row merged into while it shows comes back to the first frame after its slide, fully bright.
constexpr int32_t kLitAge = 6;
constexpr int32_t kLifetime = 116;
constexpr int32_t kLastSlideAge = 5;
constexpr int32_t kFadeAfterAge = 95;
constexpr int32_t kFullBrightness = 128;

struct Row {
    int32_t kind;
    const uint8_t *text;
    int32_t amount;
    int32_t frames;
};

std::array<Row, kRows> s_rows{};
size_t s_count = 0;

size_t visible_count() { return std::min(s_count, kVisibleRows); }

// The bad input of the battle code stays in range too: no sum wraps, and none passes the limit.
int32_t capped(int64_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(), kAmountLimit));
}

void drop_row(size_t index) {
    std::copy(s_rows.begin() + static_cast<ptrdiff_t>(index) + 1, s_rows.begin() + static_cast<ptrdiff_t>(s_count),
              s_rows.begin() + static_cast<ptrdiff_t>(index));
    --s_count;
}

}  // namespace

void kesh_reward_feed_add(int32_t kind, const uint8_t *text, int32_t amount) {
    if (kind == KESH_REWARD_FEED_ITEM) {
        if (text == nullptr) {
            return;
        }
    } else {
        text = nullptr;
    }
    for (size_t i = 0; i < s_count; ++i) {
        Row &row = s_rows[i];
        if (row.kind == kind && row.text == text) {
            row.amount = capped(int64_t{row.amount} + amount);
            if (i < kVisibleRows && row.frames > kLitAge) {
                row.frames = kLitAge;
            }
            return;
        }
    }
    if (s_count == kRows) {
        drop_row(0);
    }
    s_rows[s_count++] = Row{kind, text, capped(amount), 0};
}

int32_t kesh_reward_feed_advance() {
    // Only the rows visible when the frame starts age: one that moves up ages from the next frame on.
    const size_t aged = visible_count();
    for (size_t i = 0; i < aged; ++i) {
        ++s_rows[i].frames;
    }
    for (size_t i = aged; i-- > 0;) {
        if (s_rows[i].frames >= kLifetime) {
            drop_row(i);
        }
    }
    return kesh_reward_feed_visible();
}

int32_t kesh_reward_feed_visible() { return static_cast<int32_t>(visible_count()); }

int32_t kesh_reward_feed_row(int32_t index, KeshRewardFeedRow *row) {
    if (row == nullptr || index < 0 || static_cast<size_t>(index) >= visible_count()) {
        return 0;
    }
    const Row &held = s_rows[static_cast<size_t>(index)];
    const int32_t t = held.frames;
    int32_t slide = 0;
    int32_t brightness = kFullBrightness;
    if (t <= kLastSlideAge) {
        slide = (288 - 48 * t) / 6;
        brightness = (128 * t + 128) / 7;
    } else if (t > kFadeAfterAge) {
        brightness = (14'848 - 128 * t) / 20;
    }
    *row = KeshRewardFeedRow{held.kind, held.text, held.amount, brightness, slide};
    return 1;
}

void kesh_reward_feed_clear() {
    s_rows = {};
    s_count = 0;
}
