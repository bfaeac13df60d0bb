// Stand-in for the reward feed until it is built: the feed never holds a line, so emptying it does nothing.
#include "src/field/reward_feed.h"

void kesh_reward_feed_clear() {}
