#pragma once
// The ground of the map view: its texture coordinates following the view, its grid projected through the
// effect camera and its drop shadow.

// Each tile's texture edges and page from the view's origin and scale.
void wmap_update_map_texcoords();
// The grid's points through the effect camera into the tiles' corners, then the shadow.
void wmap_project_map_grid();
// The shadow quads under the lower rows and right columns, 10 pixels below their tiles.
void wmap_update_map_shadow();
