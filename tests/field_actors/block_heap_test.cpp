// The field's block heap: its area and end marker, first-fit allocation with splitting, freeing a tag with
// the merging of free neighbours, and the reset that takes the mesh work buffers.
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "src/core/little_endian.h"
#include "tests/field_actors/resource_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises a first-fit heap that keeps its bookkeeping inside the area it manages: a four-byte
// header goes before each block, and an end marker closes the area. The tests allocate and free by
// tag on one shared pool, then compare the block walk from heap_blocks, where "16:1" is a 16-byte
// block held by tag 1 and a bare "16" is free. Payload pointers therefore lie four bytes past
// their header, and the sizes in a walk plus four per block always account for the whole area.
alignas(4) uint8_t s_pool[kFieldActorHeapBytes];

using kesh::test::heap_blocks;

class BlockHeap : public ::testing::Test {
protected:
    void SetUp() override {
        // Filling with a non-zero pattern first means the init cannot pass by relying on memory
        // that happens to be zero.
        std::memset(s_pool, 0xA5, sizeof s_pool);
        field_block_pool_init(s_pool, kFieldActorHeapBytes);
    }
};

TEST_F(BlockHeap, AFreshAreaIsOneFreeBlockBeforeTheEndMarker) {
    // The one free block is the area less its own header and the end marker: 0x20000 - 4 - 4 =
    // 0x1FFF8, or 131064.
    EXPECT_EQ(0x1FFF8u, kesh::le::read_u32(s_pool));
    EXPECT_EQ(0xFFF00000u, kesh::le::read_u32(s_pool + 0x1FFFC) & 0xFFF00000u);
    EXPECT_EQ((std::vector<std::string>{"131064"}), heap_blocks(s_pool));
}

TEST_F(BlockHeap, AllocationRoundsToWordsSplitsAndTakesNearFitsWhole) {
    struct Case {
        const char *name;
        uint32_t free_block;  // the first free block's size, split off the area first
        uint32_t request;
        std::vector<std::string> walk;
    };
    // Splitting costs a header: 131064 - 4 - 4 leaves 131056. With 12 free and 8 wanted, the 4
    // left over would hold a header and no payload, so the whole 12 are handed out; with 16 free,
    // the 8 left over become a header and a free block of 4.
    const Case cases[] = {
        {"1 byte takes 4", 0, 1, {"4:3", "131056"}},
        {"0 bytes split a block of 0", 0, 0, {"0:3", "131060"}},
        {"12 free serve 8 whole", 12, 8, {"12:3", "0:9", "131044"}},
        {"16 free serve 8 with a free 4 behind", 16, 8, {"8:3", "4", "0:9", "131040"}},
        {"12 free serve 12 exactly", 12, 12, {"12:3", "0:9", "131044"}},
    };
    for (const Case &c : cases) {
        field_block_pool_init(s_pool, kFieldActorHeapBytes);
        if (c.free_block != 0) {
            // A free block of exactly that size: take it, hold what follows with tag 9, free it again.
            ASSERT_NE(nullptr, field_block_alloc(s_pool, c.free_block, 8));
            // This zero-byte block keeps the block before it from merging with the rest of the
            // area when tag 8 is freed.
            ASSERT_NE(nullptr, field_block_alloc(s_pool, 0, 9));
            field_block_free_tag(s_pool, 8);
        }
        uint8_t *p = static_cast<uint8_t *>(field_block_alloc(s_pool, c.request, 3));
        EXPECT_EQ(s_pool + 4, p) << c.name;
        EXPECT_EQ(c.walk, heap_blocks(s_pool)) << c.name;
    }
}

TEST_F(BlockHeap, FreeingATagMergesOnlyNeighbours) {
    uint8_t *a = static_cast<uint8_t *>(field_block_alloc(s_pool, 16, 0));
    uint8_t *b = static_cast<uint8_t *>(field_block_alloc(s_pool, 16, 1));
    uint8_t *c = static_cast<uint8_t *>(field_block_alloc(s_pool, 16, 0));
    std::memset(b, 0x5A, 16);
    // Tag 0 is an ordinary tag, not the mark of a free block. The third block joins the rest: 16 +
    // 4 + 131004 = 131024.
    field_block_free_tag(s_pool, 0);
    // The first tag-0 block stays apart; the second merges with the free rest of the area.
    EXPECT_EQ((std::vector<std::string>{"16", "16:1", "131024"}), heap_blocks(s_pool));
    EXPECT_EQ(std::vector<uint8_t>(16, 0x5A), std::vector<uint8_t>(b, b + 16));
    EXPECT_EQ(a, field_block_alloc(s_pool, 16, 2)) << "first fit takes the freed block again";
    field_block_free_tag(s_pool, 2);
    field_block_free_tag(s_pool, 1);
    EXPECT_EQ((std::vector<std::string>{"131064"}), heap_blocks(s_pool));
    field_block_free_tag(s_pool, 7);
    EXPECT_EQ((std::vector<std::string>{"131064"}), heap_blocks(s_pool)) << "a tag without blocks changes nothing";
    (void)c;
}

TEST_F(BlockHeap, ARequestNoBlockHoldsGivesNullAndLeavesTheArea) {
    ASSERT_NE(nullptr, field_block_alloc(s_pool, 100000, 1));
    // The copy covers headers and payload, so a refused request that had split or merged anything
    // would show.
    std::vector<uint8_t> before(s_pool, s_pool + sizeof s_pool);
    EXPECT_EQ(nullptr, field_block_alloc(s_pool, 40000, 2));
    EXPECT_EQ(nullptr, field_block_alloc(s_pool, 0x100000, 2)) << "a size no header can hold";
    EXPECT_EQ(before, std::vector<uint8_t>(s_pool, s_pool + sizeof s_pool));
    // 131064 - 100000 - 4 = 31060, so this request fits exactly.
    EXPECT_NE(nullptr, field_block_alloc(s_pool, 31060, 2)) << "what is left still serves";
}

TEST_F(BlockHeap, TheResetTakesTheMeshWorkBuffersAtTheStart) {
    uint8_t *const saved = g_field_actor_heap;
    g_field_actor_heap = s_pool;
    // This block must vanish in the reset, otherwise the first work buffer could not start at
    // s_pool + 4.
    ASSERT_NE(nullptr, field_block_alloc(s_pool, 64, 1));
    ASSERT_TRUE(field_reset_actor_heap());
    EXPECT_EQ(reinterpret_cast<uint8_t *>(g_field_mesh_transformed_normals), s_pool + 4);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(g_field_mesh_screen_vertices), s_pool + 4 + 6144 + 4);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(g_field_mesh_depth_offsets), s_pool + 4 + 6144 + 4 + 3072 + 4);
    // All three buffers carry tag 4. The rest is 131064 - (6144 + 3072 + 3072) - 3 * 4 = 118764.
    EXPECT_EQ((std::vector<std::string>{"6144:4", "3072:4", "3072:4", "118764"}), heap_blocks(s_pool));
    g_field_actor_heap = nullptr;
    EXPECT_FALSE(field_reset_actor_heap());
    g_field_actor_heap = saved;
}

}  // namespace
