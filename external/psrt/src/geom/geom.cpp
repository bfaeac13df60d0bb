// Stand-in for the geometry library's set-up until the geometry library is built here.
#include "psrt/geom.h"

void InitGeom() {}
