#pragma once
// Routes over the grid: a straight walk from an empty cell, else the shortest walk over placed lands.

#include <cstdint>

inline constexpr int32_t kWmapRouteCells = 32;

// Fills out_x, out_y (kWmapRouteCells entries each) with the cells from the start (entry 0) to the end;
// the number of cells. From a cell without a land the route goes straight, along y while the distances
// are equal; from a land it steps over orthogonally adjacent lands, the lowest land index winning a tie
// at each step back. An end that no walk over lands reaches gives the start cell alone.
int32_t wmap_build_route(int32_t start_x, int32_t start_y, int32_t end_x, int32_t end_y, int32_t *out_x,
                         int32_t *out_y);
