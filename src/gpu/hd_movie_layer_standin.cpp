// Stand-in for the HD movie layer until it is built beside the presentation filters: this build offers
// none of its operations.
#include "src/gpu/hd_movie_layer.h"

namespace {
constexpr KeshHdMovieLayer kNone = {};
}  // namespace

const KeshHdMovieLayer *kesh_hd_movie_layer() { return &kNone; }
