// The effects' resource sets: every loader queues its files in its row's order into their rooms and sets
// its model pointers inside the load buffer; one set is queued once however often it is asked for; a file
// too large for its room fails the visit before anything of its set is read.
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"

#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_loaders.h"
#include "tests/support/wmap_effect_resource_fixtures.h"
#include "tests/support/wmap_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The order matters: the test takes the first model_count entries as the pointers a set names, and
// the entry at index kWmapEffectModelPointers as the empty model slot, which must therefore stay
// last.
uint8_t **const kModelPointers[] = {
    &g_wmap_effect_model_pack_1, &g_wmap_effect_model_pack_2, &g_wmap_effect_model_pack_3,
    &g_wmap_effect_model_pack_4, &g_wmap_effect_model_pack_5, &g_wmap_effect_model_pack_6,
    &g_wmap_effect_model_pack_7, &g_wmap_effect_model_pack_8, &g_wmap_effect_model_pack_9,
    &g_wmap_effect_empty_model_slot,
};
uint8_t s_untouched;  // where the pointers a loader does not name keep pointing

// Gives each case its own files, newly bound loaders, zeroed buffers and pointers aimed at
// s_untouched. Anything found in them afterwards was put there by the code under test.
void fresh(const std::map<int32_t, kesh::test::Bytes> &files = {}) {
    wmap_test::reset();
    wmap_test::fakes().resources = files;
    wmap_bind_effect_loaders_in_place();
    // No set counts as queued yet. Since -1 is the starting value, the negative number asked for
    // below is -2, which cannot pass for a repeat.
    g_wmap_last_effect_resource_set = -1;
    g_wmap_exit_frame = 0;
    std::memset(g_wmap_effect_texture_buffer_0, 0, sizeof g_wmap_effect_texture_buffer_0);
    std::memset(g_wmap_effect_texture_buffer_1, 0, sizeof g_wmap_effect_texture_buffer_1);
    std::memset(g_wmap_effect_texture_buffer_2, 0, sizeof g_wmap_effect_texture_buffer_2);
    std::memset(g_wmap_animation_bank_0, 0, sizeof g_wmap_animation_bank_0);
    std::memset(g_wmap_load_buffer, 0, sizeof g_wmap_load_buffer);
    for (uint8_t **p : kModelPointers) {
        *p = &s_untouched;
    }
}

// The meaning of a read's place depends on its room: the number of a texture buffer, the number of
// a bank, or a byte offset into the load buffer.
const uint8_t *destination(const WmapEffectRead &read) {
    uint8_t *const textures[] = {g_wmap_effect_texture_buffer_0, g_wmap_effect_texture_buffer_1,
                                 g_wmap_effect_texture_buffer_2};
    switch (read.room) {
    case WmapEffectRoom::Texture: return textures[read.place];
    case WmapEffectRoom::Bank: return g_wmap_animation_bank_0 + read.place * kWmapAnimationBankBytes;
    case WmapEffectRoom::LoadBuffer: return g_wmap_load_buffer + read.place;
    }
    return nullptr;
}

// Builds the disc log a set should leave, one entry per file. The palette comes first and is not
// part of read_count, so a set with a palette logs one entry more than that count.
std::vector<std::string> reads_of(const WmapEffectResourceSet &set) {
    std::vector<std::string> reads;
    if (set.palette >= 0) {
        reads.push_back("read " + std::to_string(set.palette));
    }
    for (size_t i = 0; i < set.read_count; ++i) {
        reads.push_back("read " + std::to_string(set.reads[i].resource));
    }
    return reads;
}

// Compares just the file's own length, so what lies behind it in the room is not looked at.
bool holds(const uint8_t *place, const kesh::test::Bytes &file) {
    return std::memcmp(place, file.data(), file.size()) == 0;
}

bool inside_load_buffer(const uint8_t *p) {
    return p >= g_wmap_load_buffer && p < g_wmap_load_buffer + sizeof g_wmap_load_buffer;
}

}  // namespace

TEST(WmapEffectResources, EveryLoaderQueuesItsRowInOrderIntoItsRooms) {
    for (size_t effect = 0; effect < kWmapEffectLoaders; ++effect) {
        const WmapEffectResourceSet *set = kWmapEffectResourceSets[effect];
        if (set == nullptr) {
            continue;
        }
        SCOPED_TRACE("effect " + std::to_string(effect));
        const auto files = kesh::test::wmap_effect_resource_files(*set);
        fresh(files);
        // Called through the table and not through wmap_queue_effect_resources, so the check for a
        // repeated set plays no part here.
        g_wmap_effect_resource_loaders[effect]();

        EXPECT_EQ(reads_of(*set), wmap_test::fakes().disc);
        // Textures come first; the banks and the load buffer follow, in either order, each in one run.
        std::vector<WmapEffectRoom> runs;
        // Adds an entry only when the room changes: two textures, two banks and a load-buffer file
        // make three runs.
        for (size_t i = 0; i < set->read_count; ++i) {
            if (runs.empty() || runs.back() != set->reads[i].room) {
                runs.push_back(set->reads[i].room);
            }
        }
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(WmapEffectRoom::Texture, runs.front());
        EXPECT_LE(runs.size(), 3u);
        // A kind of room that came back later would give more runs than distinct kinds. Texture,
        // bank, texture is three runs but two kinds.
        EXPECT_EQ(std::set<WmapEffectRoom>(runs.begin(), runs.end()).size(), runs.size());
        // Every file fills its room and none runs into another: each is whole where it went.
        for (size_t i = 0; i < set->read_count; ++i) {
            // Checked after all the reads are done, so a file partly overwritten by a later one is
            // caught too.
            EXPECT_TRUE(holds(destination(set->reads[i]), files.at(set->reads[i].resource)))
                << "file " << set->reads[i].resource;
        }
        EXPECT_EQ(set->palette >= 0 ? 2 : 0, wmap_test::fakes().uploads) << "the palette goes up at once";
        for (size_t p = 0; p < std::size(kModelPointers); ++p) {
            // The empty model slot has its own condition, an offset of 0 or more, and does not
            // depend on model_count.
            const bool named = p < set->model_count || (p == kWmapEffectModelPointers && set->empty_model_slot >= 0);
            if (named) {
                EXPECT_TRUE(inside_load_buffer(*kModelPointers[p])) << "pointer " << p + 1;
            } else {
                EXPECT_EQ(&s_untouched, *kModelPointers[p]) << "pointer " << p + 1;
            }
        }
    }
}

TEST(WmapEffectResources, ASetIsQueuedOnceAndAnUnknownNumberLeavesTheMap) {
    struct Ask {
        // The number asked for, which may have no loader. The exit frame below is expected to
        // become 1 for numbers outside the table.
        int32_t effect;
        size_t reads;      // of the set queued (0: none)
        int32_t exit_frame;
    };
    struct Case {
        const char *name;
        std::vector<Ask> asks;
    };
    // The counts are compared with the whole disc log, which would include a palette, so this test
    // needs sets 0, 5 and 7 to have none.
    const size_t shared = kWmapEffectResourceSets[0]->read_count;
    const size_t five = kWmapEffectResourceSets[5]->read_count;
    // A number outside the table queues the shared set, but what is remembered is the number asked
    // for. So 36 after 0 reads the shared files again, while a second 36 reads nothing. Numbers 6
    // and 14 are inside the table with no loader, so they read nothing and leave the exit frame at
    // 0.
    const Case cases[] = {
        {"the same number twice", {{5, five, 0}, {5, 0, 0}}},
        {"another number between", {{5, five, 0}, {7, kWmapEffectResourceSets[7]->read_count, 0}, {5, five, 0}}},
        {"36 and 36 again", {{36, shared, 1}, {36, 0, 1}}},
        {"a negative number", {{-2, shared, 1}}},
        {"36 after the shared set", {{0, shared, 0}, {36, shared, 1}}},
        {"no loader of its own", {{6, 0, 0}, {14, 0, 0}}},
    };
    for (const Case &c : cases) {
        fresh();
        // Supplies a 16-byte file for whatever resource is asked for, as this test counts reads
        // and does not look at contents.
        wmap_test::fakes().on_missing = [](const std::string &, int32_t resource, kesh::test::Bytes &out) {
            out = kesh::test::wmap_effect_file(resource, 16);
            return true;
        };
        int waits = 0;
        for (const Ask &ask : c.asks) {
            // Clears the log before each ask, so its size is the reads of that ask alone. The wait
            // count is left to add up over the whole case.
            wmap_test::fakes().disc.clear();
            wmap_queue_effect_resources(ask.effect);
            EXPECT_EQ(ask.reads, wmap_test::fakes().disc.size()) << c.name << ", asking for " << ask.effect;
            EXPECT_EQ(ask.exit_frame, g_wmap_exit_frame) << c.name << ", asking for " << ask.effect;
            EXPECT_EQ(ask.effect, g_wmap_last_effect_resource_set) << c.name;
            EXPECT_EQ(++waits, wmap_test::fakes().disc_waits) << c.name << ": every ask waits for the disc";
        }
    }
}

TEST(WmapEffectResources, AnEmptyLoaderEntryQueuesNothingWithOneLine) {
    fresh();
    // Changes the shared loader table itself. The other tests are not affected, because each calls
    // fresh(), which binds the loaders again.
    g_wmap_effect_resource_loaders[3] = nullptr;
    testing::internal::CaptureStderr();
    wmap_queue_effect_resources(3);
    EXPECT_EQ("[kesh-native] WMAP effect 3 has no resource loader: nothing is queued.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_TRUE(wmap_test::fakes().disc.empty());
}

TEST(WmapEffectResources, AFileLargerThanItsRoomFailsTheVisitAndReadsNothing) {
    // Set 0 has a room of every kind: the texture buffers, the banks, a gap to the next load-buffer file
    // and the rest of the load buffer.
    const WmapEffectResourceSet &set = *kWmapEffectResourceSets[0];
    struct Case {
        const char *room;
        WmapEffectRoom kind;
        bool last_in_buffer;
    };
    const Case cases[] = {
        {"texture buffer", WmapEffectRoom::Texture, false},
        {"animation bank", WmapEffectRoom::Bank, false},
        {"gap to the next file", WmapEffectRoom::LoadBuffer, false},
        {"rest of the load buffer", WmapEffectRoom::LoadBuffer, true},
    };
    for (const Case &c : cases) {
        auto files = kesh::test::wmap_effect_resource_files(set);
        const WmapEffectRead *large = nullptr;
        // Takes the first read of the wanted kind. For the load buffer it also tells a gap from
        // the rest of the buffer: a room that reaches the end has place + bytes equal to the
        // buffer's size, as 256 + 261,888 = 262,144.
        for (size_t i = 0; i < set.read_count && large == nullptr; ++i) {
            const WmapEffectRead &r = set.reads[i];
            const bool last = r.place + r.bytes == sizeof g_wmap_load_buffer;
            if (r.room == c.kind && (r.room != WmapEffectRoom::LoadBuffer || last == c.last_in_buffer)) {
                large = &r;
            }
        }
        ASSERT_NE(nullptr, large) << c.room;
        // The file filled its room exactly, so one more byte is the smallest excess that must be
        // refused.
        files[large->resource].push_back(0xEE);
        fresh(files);
        testing::internal::CaptureStderr();
        EXPECT_THROW(wmap_queue_effect_resources(0), std::runtime_error) << c.room;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find("WMAP effect file " + std::to_string(large->resource) + " holds " +
                                              std::to_string(large->bytes + 1) + " bytes, more than the " +
                                              std::to_string(large->bytes) + " bytes of its room."))
            << err;
        EXPECT_NE(std::string::npos, err.find("WMAP resource read failed.")) << err;
        // The large file need not be the first of its set, so an empty log means all sizes were
        // checked before the first read.
        EXPECT_TRUE(wmap_test::fakes().disc.empty()) << c.room;
        const uint8_t zero[8192] = {};
        EXPECT_EQ(0, std::memcmp(g_wmap_load_buffer, zero, sizeof zero)) << c.room;
        // A failed visit must leave the model pointers alone as well, still aimed where fresh()
        // put them.
        EXPECT_EQ(&s_untouched, g_wmap_effect_model_pack_1) << c.room;
    }
}

// Checks both sides of the limit for queues called directly: a file of exactly the buffer's size
// arrives whole, and one byte more throws before any read.
TEST(WmapEffectResources, TheTextureQueuesHoldAFileToItsBuffer) {
    using Queue = void (*)(int32_t);
    const struct {
        Queue queue;
        uint8_t *buffer;
        size_t bytes;
    } cases[] = {
        {wmap_queue_effect_texture_0, g_wmap_effect_texture_buffer_0, sizeof g_wmap_effect_texture_buffer_0},
        {wmap_queue_effect_texture_1, g_wmap_effect_texture_buffer_1, sizeof g_wmap_effect_texture_buffer_1},
    };
    for (const auto &c : cases) {
        const auto file = kesh::test::wmap_effect_file(4700, c.bytes);
        fresh({{4700, file}});
        c.queue(4700);
        EXPECT_TRUE(holds(c.buffer, file));
        auto larger = file;
        larger.push_back(1);
        fresh({{4700, larger}});
        EXPECT_THROW(c.queue(4700), std::runtime_error);
        EXPECT_TRUE(wmap_test::fakes().disc.empty());
    }
}
