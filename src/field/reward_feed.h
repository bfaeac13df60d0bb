#pragma once
// The reward feed: the short lines that tell the player what a battle or a chest gave.

// Empties the feed (each field entry).
void kesh_reward_feed_clear();
