#pragma once
// The map events' and the vehicle's side of the overlay image: their step tables bound in place as the
// image binds them (entry N the step whose name ends in N), and a loaded image holding the route headings,
// for the tests and the fuzz target that play them.

#include "tests/support/wmap_fixtures.h"

#include <array>
#include <cstdint>

namespace kesh::test {

void wmap_bind_event_steps_in_place();
// Loads the world-map unit from an image that is zero but for the route headings (loading sets every global
// of the unit), then binds the events' step tables. The image stays loaded.
void wmap_load_event_image(const std::array<int16_t, 10> &headings = kWmapFixtureRouteHeadings);

}  // namespace kesh::test
