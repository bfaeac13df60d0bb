// Stand-in for the resident program loader until it is built here: no streamed overlay has a unit yet.
#include "src/core/resident_loader.h"

void kesh_native_unit_streamed(int, void *, int) {}
