/*
 * Hands each reported event to a single optional observer, synchronously on the reporting thread;
 * with none set, the event is dropped.
 */
#include "src/core/boundary.h"

#include <array>

namespace {

// Indexed by KeshBoundary, so the order must match; a name left out would be a null pointer.
constexpr std::array<const char *, KESH_BOUNDARY_COUNT> kBoundaryNames = {
    "files", "sound", "input", "saves", "overlays", "movies", "graphics",
};

KeshBoundaryObserver g_observer = nullptr;

}  // namespace

void kesh_native_boundary_event(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (g_observer != nullptr) {
        g_observer(boundary, what, a, b);
    }
}

void kesh_native_boundary_set_observer(KeshBoundaryObserver observer) { g_observer = observer; }

const char *kesh_native_boundary_name(KeshBoundary boundary) {
    return boundary < kBoundaryNames.size() ? kBoundaryNames[boundary] : "unknown";
}
