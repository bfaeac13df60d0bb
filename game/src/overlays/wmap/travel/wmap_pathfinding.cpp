// Routes for the travellers: straight from an empty cell, breadth-first over the placed lands otherwise.
#include "game/src/overlays/wmap/travel/wmap_pathfinding.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"

#include <cstdlib>

namespace {

// Has to stay above the longest distance the search can produce, since a smaller distance is what
// marks a land as reached.
constexpr int32_t kUnreached = 100;

struct Cell {
    int32_t x = -1, y = -1;
};

// Left, right, up, down: the order the search tries a land's neighbours in.
constexpr int32_t kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Steps along the longer remaining axis without looking at lands: (1,1) to (3,2) gives (1,1),
// (2,1), (2,2), (3,2). A longer way is cut off after kWmapRouteCells cells.
int32_t straight_route(int32_t x, int32_t y, int32_t end_x, int32_t end_y, int32_t *out_x, int32_t *out_y) {
    int32_t n = 0;
    out_x[n] = x;
    out_y[n++] = y;
    while ((x != end_x || y != end_y) && n < kWmapRouteCells) {
        // 64 bits keep the difference and its absolute value from overflowing.
        const int64_t dx = int64_t{end_x} - x;
        const int64_t dy = int64_t{end_y} - y;
        if (std::llabs(dy) < std::llabs(dx)) {
            x += dx > 0 ? 1 : -1;
        } else {
            y += dy > 0 ? 1 : -1;
        }
        out_x[n] = x;
        out_y[n++] = y;
    }
    return n;
}

bool adjacent(const Cell &a, const Cell &b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

}  // namespace

int32_t wmap_build_route(int32_t start_x, int32_t start_y, int32_t end_x, int32_t end_y, int32_t *out_x,
                         int32_t *out_y) {
    const int32_t start = wmap_get_land_at_cell(start_x, start_y);
    if (start == kWmapNoLand) {
        return straight_route(start_x, start_y, end_x, end_y, out_x, out_y);
    }
    // The search runs over land indices, so each placed land's cell is collected first; an
    // unplaced land keeps -1, -1.
    Cell cells[kWmapLands];
    for (int32_t y = 0; y < kWmapGridSize; ++y) {
        for (int32_t x = 0; x < kWmapGridSize; ++x) {
            const int32_t land = wmap_get_land_at_cell(x, y);
            if (land != kWmapNoLand) {
                cells[land] = {x, y};
            }
        }
    }
    int32_t distance[kWmapLands];
    for (int32_t &d : distance) {
        d = kUnreached;
    }
    distance[start] = 0;
    const int32_t end = wmap_get_land_at_cell(end_x, end_y);
    // If the end is the start's own land, the search is skipped and the route is one cell.
    int32_t reached = end == start ? 0 : -1;
    // Each pass reaches the lands one step further; a pass that reaches none ends the search.
    for (int32_t d = 0; reached < 0; ++d) {
        bool grew = false;
        for (int32_t i = 0; i < kWmapLands; ++i) {
            if (distance[i] != d) {
                continue;
            }
            for (const auto &step : kNeighbours) {
                const int32_t neighbour = wmap_get_land_at_cell(cells[i].x + step[0], cells[i].y + step[1]);
                // Only a shorter distance is written, so a land keeps the pass that reached it
                // first.
                if (neighbour != kWmapNoLand && distance[neighbour] > d + 1) {
                    distance[neighbour] = d + 1;
                    grew = true;
                }
            }
        }
        // An end without a land must not index the distances; its search runs until a pass adds
        // nothing.
        if (end != kWmapNoLand && distance[end] != kUnreached) {
            reached = distance[end];
        } else if (!grew) {
            break;
        }
    }
    // A distance of 31 fills all 32 entries, start included, so 32 would no longer fit.
    if (reached < 0 || reached >= kWmapRouteCells) {
        out_x[0] = start_x;
        out_y[0] = start_y;
        return 1;
    }
    int32_t current = end;
    out_x[reached] = cells[end].x;
    out_y[reached] = cells[end].y;
    // Walks back from the end, picking at each step an adjacent land one nearer to the start; at
    // distance 0 only the start is left.
    for (int32_t d = reached - 1; d >= 0; --d) {
        for (int32_t i = 0; i < kWmapLands; ++i) {
            if (distance[i] == d && adjacent(cells[i], cells[current])) {
                current = i;
                break;
            }
        }
        out_x[d] = cells[current].x;
        out_y[d] = cells[current].y;
    }
    return reached + 1;
}
