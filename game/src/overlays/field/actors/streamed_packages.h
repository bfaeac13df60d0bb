#pragma once
// Streamed animation packages: the parts, curves, definitions, track data, meshes and sounds of an
// animation, read from the disc while the field runs and unpacked into an animation slot. Every block goes
// to the field's block heap under the owner's tag (min(owner, 2)); the package's texture goes to the
// owner's place in video memory.
//
// Packages come from the disc: every offset, count and length is checked before a byte is copied or a
// block taken, and a package that fails unpacks nothing, frees its tag and records one diagnostic; its slot
// then has no parts.

#include <cstdint>
#include <span>

inline constexpr int32_t kFieldFirstStreamedPackage = 732;  // disc resource of streamed package 0
inline constexpr int kFieldTextureOwners = 3;
inline constexpr int kFieldClutBytes = 1024;

// By owner tag: the low byte of the TIM flags of the package's texture.
extern uint16_t g_field_texture_slot_flags[4];
// The CLUTs of owners 0 and 1, and the one owners 2 and up share.
extern uint8_t g_field_actor_clut_buffers[2][kFieldClutBytes];
extern uint8_t g_field_shared_clut_buffer[kFieldClutBytes];

// The heap tag of an owner's blocks.
constexpr uint32_t field_owner_tag(int32_t owner) { return owner < 2 ? static_cast<uint32_t>(owner) : 2u; }

// Unpacks the streamed package the last issued read left in the disc buffer into slot `slot`.
void field_unpack_actor_resource(int32_t owner, int32_t slot);
// Unpacks the package's bytes into slot `slot`; false when it failed.
bool field_unpack_streamed_package(std::span<const uint8_t> package, int32_t owner, int32_t slot);
// Frees the tag's blocks of the actor heap.
void field_free_owner_resources(int32_t tag);
// Clears the pending binding restarts, frees the three actor bindings, clears the read queue and starts
// the actor heap afresh with its mesh work buffers.
void field_reset_actor_resources();
