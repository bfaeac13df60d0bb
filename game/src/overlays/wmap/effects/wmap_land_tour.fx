# The land tour, the scene of map events 4 to 8, played from a world-map callback. A model comes down
# onto the map and spins while the view visits four lands of the event's land list, then centres on the
# event's own land, where two sprites appear and fade; tint and backdrop return to normal, the view scrolls
# back and the map is the player's again (it is not left). Each kind's parameters are listed in
# effects/wmap_effect_phases.h and effects/wmap_land_tour.h.
member wmap_special_effect_34
ranges actors 5-6

# images order textures banks load (hexadecimal offsets) models: this scene's row
resources - tbl 4678,4679 0:4680,1:4681 0:4682 -

# The focus position is x 164, y 105. Settings 0 and 3 (velocity_min, lifetime_range) are borrowed as the
# flags of sequences 2 and 1.
entry 1 focus_at 0x006900A4 save_view map_label -1 resources top_timer 30
entry 2 until timer
entry 3 wait_reads upload_texture 0 upload_texture 1 start_timeline
entry 4 until idle scroll_to_saved_view skip 1
entry 5 scroll_to_saved_view
entry 6 until scroll event_active 0 reset_after_transition skip 1
entry 7 event_active 0 reset_after_transition

step event_active 1 sound 59 128 tint 0x703040 backdrop 10 setting 0 1 setting 3 1 start 1 start 2 until clear 0
step scroll_to_listed_land 0 until scroll
step until clear 3
step start 3 wait 12
step start 4 wait 90
step tint 0x808080 backdrop 16 wait 60

# Model A comes down, spins up and sinks away; then lifetime_range is cleared.
sequence 1
phase land_tour_descent 60
# spin_step spin_limit drop
phase land_tour_spin 180 4 256 -2
phase land_tour_spin 30 1 128 -300
end land_tour_clear 3

# The tour over list entries event - 3 .. event (mod 5), each phase over once its scroll is; then
# velocity_min is cleared.
sequence 2
phase land_tour_visit 100000 1
phase land_tour_visit 100000 2
phase land_tour_visit 100000 3
phase land_tour_visit 100000 4
end land_tour_clear 0

# The sliding sprite, then its fade (actor target step texture ot gain at).
sequence 3
phase land_tour_slide 100
phase focus_sprite_fade 32 5 0 4 8 8 0 1

# The sprite on the focused cell (actor bank sequence target shade step texture ot), then its fade.
sequence 4
phase focus_sprite 62 6 1 0 128 0 16 8 8
phase focus_sprite_fade 64 6 0 2 8 8
