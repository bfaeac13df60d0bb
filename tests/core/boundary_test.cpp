/*
 * Checks that boundary events go to an observer only between setting and clearing it, and that
 * boundary values turn into fixed names.
 */
#include "src/core/boundary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    KeshBoundary boundary;
    uint32_t what, a, b;
};
std::vector<Seen> g_seen;

void record(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) { g_seen.push_back({boundary, what, a, b}); }

}  // namespace

TEST(Boundary, ReportsReachTheObserverOnlyWhileOneIsSet) {
    // The list is global because the observer is a plain function with no context argument, so
    // leftovers from an earlier run must go before counting.
    g_seen.clear();
    kesh_native_boundary_event(KESH_BOUNDARY_FILES, 1, 2, 3);
    kesh_native_boundary_set_observer(record);
    kesh_native_boundary_event(KESH_BOUNDARY_SOUND, 7, 8, 9);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_boundary_event(KESH_BOUNDARY_INPUT, 4, 5, 6);
    ASSERT_EQ(1u, g_seen.size());
    EXPECT_EQ(KESH_BOUNDARY_SOUND, g_seen[0].boundary);
    EXPECT_EQ(7u, g_seen[0].what);
    EXPECT_EQ(8u, g_seen[0].a);
    EXPECT_EQ(9u, g_seen[0].b);
}

TEST(Boundary, Names) {
    // The last two entries are values 7 and 8, just past the seven named ones.
    const char *expected[] = {"files", "sound", "input", "saves", "overlays", "movies", "graphics", "unknown", "unknown"};
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_STREQ(expected[i], kesh_native_boundary_name(static_cast<KeshBoundary>(i))) << i;
    }
    EXPECT_STREQ("unknown", kesh_native_boundary_name(static_cast<KeshBoundary>(0xFFFFFFFFu)));
}
