// The disc layer's notice of a streamed unit, for test programs that read the disc but load no unit from
// it: the notice is dropped, as the resident loader would drop one for a resource that holds no unit.
#include "src/core/resident_loader.h"

void kesh_native_unit_streamed(int, void *, int) {}
