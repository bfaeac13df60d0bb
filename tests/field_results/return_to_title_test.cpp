// The return-to-title prompt, the snapshots a continue restores, the game-over hand-over and the party icons.
#include "tests/field_results/results_fixture.h"

#include <gtest/gtest.h>
