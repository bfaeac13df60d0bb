#pragma once
// Boundary events: every operation that crosses one of the host core's boundaries reports itself,
// so an outside observer can watch the game's traffic without changing it.

#include <cstdint>

enum KeshBoundary : uint32_t {
    KESH_BOUNDARY_FILES = 0,
    KESH_BOUNDARY_SOUND = 1,
    KESH_BOUNDARY_INPUT = 2,
    KESH_BOUNDARY_SAVES = 3,
    KESH_BOUNDARY_OVERLAYS = 4,
    KESH_BOUNDARY_MOVIES = 5,
    KESH_BOUNDARY_GRAPHICS = 6,
    KESH_BOUNDARY_COUNT = 7,
};

using KeshBoundaryObserver = void (*)(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b);

void kesh_native_boundary_event(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b);
void kesh_native_boundary_set_observer(KeshBoundaryObserver observer);
const char *kesh_native_boundary_name(KeshBoundary boundary);
