// Which unit a streamed disc resource decodes, how loaded units replace each other, and the short image.
#include "src/core/resident_loader.h"
#include "src/core/unit.h"
#include "tests/overlays/stops.h"
#include "tests/support/overlay_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/shop_globals.h"
#include "generated/units/slus_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wmap_globals.h"

namespace {

using kesh::test::overlay_image;
using kesh::test::UnitImage;
using overlay_test::Stop;
using overlay_test::stop_of;

// Names come out in the order of this list, not in load order, so the expected lists below must
// follow it too.
std::vector<std::string> loaded() {
    std::vector<std::string> names;
    for (const char *name : {"slus", "field", "wmap", "title", "gname", "menu", "shop", "zukan", "golem", "gover",
                             "carda", "gosub", "wsel", "cload", "niki", "addhero"}) {
        if (kesh_unit_is_loaded(name)) {
            names.emplace_back(name);
        }
    }
    return names;
}

// An image big enough for every overlay, streamed as `resource`.
void stream(int resource, int size) {
    // Static, so it is built once, and no destructor is pending when a stop jumps out of this
    // function. `size` must not exceed the 0x1635C8 bytes it holds.
    static UnitImage image(0x8004FDD8, 0x1635C8);
    kesh_native_unit_streamed(resource, image.data(), size);
}

// Streams exactly as many bytes as the unit's description asks for, the smallest size that is
// accepted.
void stream_whole(int resource, const KeshUnit &unit) {
    UnitImage image = overlay_image(unit, 0);
    kesh_native_unit_streamed(resource, image.data(), static_cast<int>(unit.image_size));
}

class StreamedUnits : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }
};

TEST_F(StreamedUnits, EachOverlayResourceDecodesItsUnit) {
    struct Case {
        int resource;
        const char *unit;  // null: none
    };
    // Besides the resources that have no unit, the table tries numbers out of range. 0x10004 has
    // 4, the title's number, in its low 16 bits, so it would load the title if the number were cut
    // to 16 bits.
    const Case cases[] = {{0, nullptr},     {1, nullptr},    {2, "field"},  {3, "wmap"},   {4, "title"},
                          {5, "gname"},     {6, "menu"},     {7, "shop"},   {8, "zukan"},  {9, "golem"},
                          {10, "gover"},    {11, nullptr},   {12, "carda"}, {13, "gosub"}, {14, "wsel"},
                          {15, nullptr},    {16, "cload"},   {17, "niki"},  {18, "addhero"}, {19, nullptr},
                          {-1, nullptr},    {0x10004, nullptr}};
    for (const Case &c : cases) {
        // Without this, a unit from an earlier row could still be loaded and spoil the comparison.
        kesh::test::empty_unit_slots();
        stream(c.resource, 0x1635C8);
        const std::vector<std::string> expected = c.unit ? std::vector<std::string>{c.unit} : std::vector<std::string>{};
        EXPECT_EQ(expected, loaded()) << "resource " << c.resource;
    }
    // Resource 4 does have a unit, so it is the size alone that makes these calls load nothing.
    // They also must not stop the game as a short image does.
    for (int size : {0, -1}) {
        kesh::test::empty_unit_slots();
        stream(4, size);
        EXPECT_TRUE(loaded().empty()) << "size " << size;
    }
}

TEST_F(StreamedUnits, UnitsReplaceWhatTheyOverlap) {
    // The resident unit lies below the overlays, so it must survive each step that follows.
    UnitImage resident = overlay_image(kesh_unit_slus, 0);
    kesh::test::load_unit(kesh_unit_slus, resident);
    struct Step {
        int resource;
        const KeshUnit &unit;
        std::vector<std::string> loaded;
    };
    // The steps build on each other, so their order matters. The title ends at 0x8010278C, below
    // the 0x80140000 where gname starts, which is why gname stays loaded while the title and the
    // field replace each other under it.
    const Step steps[] = {
        {2, kesh_unit_field, {"slus", "field"}},
        {7, kesh_unit_shop, {"slus", "field", "shop"}},
        // The world map reaches over 0x80140000: it replaces the field and the sub-screen on top of it.
        {3, kesh_unit_wmap, {"slus", "wmap"}},
        {4, kesh_unit_title, {"slus", "title"}},
        {5, kesh_unit_gname, {"slus", "title", "gname"}},
        {4, kesh_unit_title, {"slus", "title", "gname"}},
        {2, kesh_unit_field, {"slus", "field", "gname"}},
    };
    for (const Step &s : steps) {
        stream_whole(s.resource, s.unit);
        EXPECT_EQ(s.loaded, loaded()) << "after " << s.unit.name;
    }
}

TEST_F(StreamedUnits, ImageShorterThanItsUnitStopsTheGame) {
    testing::internal::CaptureStderr();
    // One byte less than the title needs: 0xB29B3 is 731571, against 731572.
    const Stop stop = stop_of([] { stream(4, 0xB29B3); });
    EXPECT_EQ("[kesh-native] Overlay resource 4 holds 731571 bytes, fewer than the 731572 bytes of its unit title.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(Stop::kGame, stop.kind);
    EXPECT_EQ(-1, stop.status);
    // The size is refused before anything is marked as loaded. The exact size must then load
    // normally, which shows that the stop left nothing behind to block it.
    EXPECT_TRUE(loaded().empty());
    stream(4, 0xB29B4);
    EXPECT_EQ(std::vector<std::string>{"title"}, loaded());
}

}  // namespace
