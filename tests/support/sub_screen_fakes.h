#pragma once
// Recording fakes of the sub-screens the field enters (the card screen, the ring menu, the host core's
// secondary overlay entries and name entry, the workshop lists, the shop, the golem editor, the
// encyclopedia, the partner-save reader and the guest-hero import), for the programs of the field's
// libraries that leave the sub-screens out: each call is logged, and each screen's frame answers what the
// test set (by default it finishes on its first frame).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

struct SubScreenCall {
    std::string name;
    std::vector<int64_t> args;
    uint32_t overlay = 0;  // the id word of the overlay at console 0x80140000 when the call came

    bool operator==(const SubScreenCall &) const = default;
};

struct SubScreenFakes {
    std::vector<SubScreenCall> calls;
    // Frames each per-frame screen runs before it reports that it has finished.
    int32_t shop_frames = 0;
    int32_t gosub_frames = 0;
    int32_t carda_frames = 0;
    int32_t niki_frames = 0;
    int32_t addhero_frames = 0;
    int32_t addhero_result = 3;
    // The ring menu's transition codes, one a run; 0 once they are used up.
    std::deque<int32_t> menu_codes;
    // The workshop lists' screens as the opener handed them (the first three).
    std::vector<int32_t> gosub_screens;
    // Runs inside the card screen's finishing frame, where the screen reports its outcome.
    std::function<void()> on_carda_done;

    std::vector<SubScreenCall> named(std::string_view name) const;
    std::vector<std::string> names() const;
};

extern SubScreenFakes g_sub_screens;

void reset_sub_screens();

}  // namespace kesh::test
