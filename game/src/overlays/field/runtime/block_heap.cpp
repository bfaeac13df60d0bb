/*
 * Keeps a heap as a chain of header words, each leading to the next by its payload size until the
 * end marker stops the walk. Allocation and freeing hold no state besides these words, so a write
 * past a payload's end breaks the chain for later calls. The reset rebuilds the chain and takes
 * the mesh work buffers before other blocks.
 */
#include "game/src/overlays/field/runtime/block_heap.h"

#include "game/src/overlays/field/render/effect_meshes.h"
#include "src/core/little_endian.h"

namespace {

constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kWordMask = ~uint32_t{3};
// The mesh work buffers, in the order they are taken: they lie at the heap's start.
constexpr uint32_t kTransformedNormalsBytes = 6144;
constexpr uint32_t kScreenVerticesBytes = 3072;
constexpr uint32_t kDepthOffsetsBytes = 3072;

FieldBlockHeader header_at(const uint8_t *at) { return {kesh::le::read_u32(at)}; }
void set_header(uint8_t *at, uint32_t word) { kesh::le::write_u32(at, word); }
uint8_t *next_header(uint8_t *at) { return at + kHeaderBytes + header_at(at).size(); }

uint32_t taken_word(uint32_t size, uint32_t tag) {
    return size | (tag << 20 & FieldBlockHeader::kTagMask) | FieldBlockHeader::kInUseBit;
}

}  // namespace

void field_block_pool_init(uint8_t *pool, uint32_t size) {
    // The 8 bytes are the first header and the end marker: an area of 0x20000 gives one free block
    // of 0x1FFF8, whose next header falls on the marker at 0x1FFFC.
    set_header(pool, ((size - 8) & kWordMask) & FieldBlockHeader::kSizeMask);
    uint8_t *const last = pool + (size & kWordMask) - kHeaderBytes;
    set_header(last, header_at(last).word | FieldBlockHeader::kEndMarker);
}

void *field_block_alloc(uint8_t *pool, uint32_t size, uint32_t tag) {
    if (size > FieldBlockHeader::kSizeMask - 3) {
        return nullptr;  // no header could say the size
    }
    // Rounding up keeps the headers word-aligned: a request of 5 takes 8 bytes.
    const uint32_t need = (size + 3) & kWordMask;
    for (uint8_t *at = pool;; at = next_header(at)) {
        const FieldBlockHeader block = header_at(at);
        if (block.end()) {
            return nullptr;
        }
        if (block.in_use() || block.size() < need) {
            continue;
        }
        uint8_t *const payload = at + kHeaderBytes;
        // A remainder of one bare header holds nothing: the block is taken whole.
        if (block.size() == need || block.size() == need + kHeaderBytes) {
            set_header(at, taken_word(block.size(), tag));
        } else {
            // A free block of 100 asked for 40 leaves a free block of 56; the new header takes the
            // other 4.
            set_header(payload + need, block.size() - need - kHeaderBytes);
            set_header(at, taken_word(need, tag));
        }
        return payload;
    }
}

void field_block_free_tag(uint8_t *pool, uint32_t tag) {
    uint8_t *previous = nullptr;
    for (uint8_t *at = pool; !header_at(at).end(); at = next_header(at)) {
        FieldBlockHeader block = header_at(at);
        // Free blocks carry tag 0, which is also a valid tag, so the in-use bit has to be tested
        // too.
        if (block.in_use() && block.tag() == tag) {
            block.word = block.size();
            set_header(at, block.word);
        }
        // Free neighbours of 20 and 12 become one block of 36, as the swallowed header joins the
        // payload. Stepping back to the merged block lets the next free one join it as well.
        if (!block.in_use() && previous != nullptr && !header_at(previous).in_use()) {
            set_header(previous, header_at(previous).size() + kHeaderBytes + block.size());
            at = previous;
        }
        previous = at;
    }
}

bool field_reset_actor_heap() {
    uint8_t *const heap = g_field_actor_heap;
    if (heap == nullptr) {
        return false;
    }
    field_block_pool_init(heap, kFieldActorHeapBytes);
    // On the fresh heap the three buffers land at bytes 4, 6152 and 9228.
    g_field_mesh_transformed_normals =
        static_cast<SVECTOR *>(field_block_alloc(heap, kTransformedNormalsBytes, kFieldMeshWorkTag));
    g_field_mesh_screen_vertices =
        static_cast<uint32_t *>(field_block_alloc(heap, kScreenVerticesBytes, kFieldMeshWorkTag));
    g_field_mesh_depth_offsets = static_cast<int32_t *>(field_block_alloc(heap, kDepthOffsetsBytes, kFieldMeshWorkTag));
    return true;
}
