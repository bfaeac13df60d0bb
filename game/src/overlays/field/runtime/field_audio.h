#pragma once
// The field's layer over the sound boundary: its songs, sound-effect sets and effect tables.

// After a screen that left the field's effect bank (the world map, the title, a movie, a fresh start), reads
// the field's common effect set again and hands it to the sound driver.
void field_restore_entry_music();
// Stops the field's song.
void field_stop_song();
// Forgets the ring menu's remembered selections.
void field_reset_ring_selections();
