// The notices ring: the oldest dropped at the ninth, texts cut, null texts, bad indexes.
#include <gtest/gtest.h>

#include <string>

#include "src/settings/notices.h"

namespace {

// Posts notices and reads them back by index, 0 being the oldest kept and the count minus one the
// newest. The tests share one ring that they don't empty, so the first fills it before it measures
// and the second looks up the last index after a post.
TEST(Notices, TheRingKeepsTheLastEightInPostingOrder) {
    // Eight fillers push out whatever was posted before, so index 7 is the newest and its number a
    // known base.
    for (int i = 0; i < 8; ++i) kesh_native_notice_post(KESH_NOTICE_MOD_REFUSED, "filler", "filler");
    const uint32_t before = kesh_native_notice_number(7);
    for (int i = 1; i <= 9; ++i) {
        kesh_native_notice_post(i % 2 == 0 ? KESH_NOTICE_MOD_STOPPED : KESH_NOTICE_MOD_REFUSED,
                                ("mod" + std::to_string(i)).c_str(), "reason");
    }
    EXPECT_EQ(8, kesh_native_notice_count());
    // The nine posts are numbered before + 1 to before + 9 and the first falls out, which leaves
    // mod2, with before + 2, at index 0.
    EXPECT_EQ(before + 2, kesh_native_notice_number(0));
    EXPECT_STREQ("mod2", kesh_native_notice_subject(0));
    EXPECT_EQ(KESH_NOTICE_MOD_STOPPED, kesh_native_notice_kind(0));
    EXPECT_EQ(before + 9, kesh_native_notice_number(7));
    EXPECT_STREQ("mod9", kesh_native_notice_subject(7));
    for (int bad : {-1, 8}) {
        EXPECT_EQ(KESH_NOTICE_MOD_REFUSED, kesh_native_notice_kind(bad));
        EXPECT_STREQ("", kesh_native_notice_subject(bad));
        EXPECT_STREQ("", kesh_native_notice_detail(bad));
        EXPECT_EQ(0u, kesh_native_notice_number(bad));
    }
}

TEST(Notices, TextsAreCutToTheirRoomAndTheDetailToItsFirstLine) {
    const std::string subject(100, 's');
    std::string detail(300, 'd');
    kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, subject.c_str(), detail.c_str());
    int last = kesh_native_notice_count() - 1;
    EXPECT_EQ(std::string(71, 's'), kesh_native_notice_subject(last));
    EXPECT_EQ(std::string(255, 'd'), kesh_native_notice_detail(last));
    kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, "m", "frame: main.lua:3: boom\nstack traceback:\n\t[C]: in ?");
    last = kesh_native_notice_count() - 1;
    EXPECT_STREQ("frame: main.lua:3: boom", kesh_native_notice_detail(last));
    // The cut comes before the carriage return, so a line that ends in \r\n leaves no stray \r in
    // the detail.
    kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, "m", "first\r\nsecond");
    EXPECT_STREQ("first", kesh_native_notice_detail(kesh_native_notice_count() - 1));
    kesh_native_notice_post(KESH_NOTICE_MOD_REFUSED, nullptr, nullptr);
    last = kesh_native_notice_count() - 1;
    EXPECT_STREQ("", kesh_native_notice_subject(last));
    EXPECT_STREQ("", kesh_native_notice_detail(last));
}

}  // namespace
