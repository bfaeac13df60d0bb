// Stand-in for the field's in-scene movies until they are built: no in-scene movie ever plays, so there is
// none to stop.
#include "src/movie/field_movie.h"

void kesh_native_field_movie_shutdown() {}
