#pragma once
// The field's block heap: one area of tagged blocks for the variable-size data of streamed animation
// packages and the mesh work buffers. Blocks are taken first fit and never freed one by one: all blocks of
// a tag go at once, when the package that owns them is released.

#include "game/src/overlays/field/word_fields.h"

#include <cstdint>

// A block's header word; its payload follows it, the next header follows the payload.
struct FieldBlockHeader {
    static constexpr uint32_t kSizeMask = 0x000FFFFF;  // payload bytes, a multiple of 4
    static constexpr uint32_t kTagMask = 0x7FF00000;   // free blocks carry 0
    static constexpr uint32_t kInUseBit = 0x80000000;
    static constexpr uint32_t kEndMarker = 0xFFF00000;  // tag 0x7FF in use: the area's last word
    static constexpr uint32_t kEndTag = 0x7FF;

    uint32_t word;

    uint32_t size() const { return word_field(word, kSizeMask); }
    uint32_t tag() const { return word_field(word, kTagMask); }
    bool in_use() const { return word & kInUseBit; }
    bool end() const { return in_use() && tag() == kEndTag; }
};

static_assert(sizeof(FieldBlockHeader) == 4);

inline constexpr uint32_t kFieldActorHeapBytes = 0x20000;
inline constexpr uint32_t kFieldActorHeapAddress = 0x80158000;  // where the field start-up puts the heap
inline constexpr uint32_t kFieldMeshWorkTag = 4;

// The actor heap (kFieldActorHeapBytes at kFieldActorHeapAddress once the field started).
extern uint8_t *g_field_actor_heap;

// Makes the area one free block closed by the end marker.
void field_block_pool_init(uint8_t *pool, uint32_t size);
// The payload of a block of at least `size` bytes with `tag` (0 to 0x7FE), or null when no free block
// holds it; the payload is not cleared.
void *field_block_alloc(uint8_t *pool, uint32_t size, uint32_t tag);
// Frees every block of the tag and merges neighbouring free blocks.
void field_block_free_tag(uint8_t *pool, uint32_t tag);
// Re-initialises the actor heap and takes the mesh work buffers (tag 4) at its start; false when the
// heap has no place.
bool field_reset_actor_heap();
