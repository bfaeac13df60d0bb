#pragma once
// The HD texture slots as the batch and the platform's tear-down see them. Game thread only.

#include <SDL3/SDL_gpu.h>

namespace psrt::renderer {

inline constexpr int kHdSlots = 2;

// The slot's texture, or null when it is empty.
SDL_GPUTexture *HdSlotTexture(int which);
// The placeholder an empty slot is drawn with made transparent, as the platform starts.
void ClearHdPlaceholder();
// Both slots emptied, before the platform's device goes.
void ReleaseHdTextures();

}  // namespace psrt::renderer
