#pragma once
// The battle results: shown once the map is quiet after a battle; their end reloads the party's field sheets,
// whose finish ends the battle.

// Opens the results of the battle that just ended.
void field_show_battle_results();
