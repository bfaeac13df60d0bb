// For programs without the GPU platform (the hand-driven clocks replace it): an HD renderer provider that
// offers no operation, so no HD art is offered; a provider can still be installed.
#include "src/gpu/hd_renderer.h"

namespace {
constexpr KeshHdRendererProvider kNothing = {};
const KeshHdRendererProvider *s_in_use = nullptr;
}  // namespace

const KeshHdRendererProvider *kesh_hd_renderer_provider() { return s_in_use != nullptr ? s_in_use : &kNothing; }

void kesh_hd_use_renderer_provider(const KeshHdRendererProvider *provider) { s_in_use = provider; }
