# Land effect 13. One map tint and sound 16: ten sprites on and around the cell, each brightening and dimming
# by a level of its own, a burst of up to 24 particles from the cell, and a model that rushes towards the
# viewer and fades. The top level also locks the map's input, and nothing in the effect frees it. Ten of the
# twelve sub-sequences take their first step in the call that starts them. Shared kinds are listed in
# effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_13.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_13
ranges actors 4 5 6 7 9 10 16-19 204-227
ranges motions 0-23

step event_active 1 tint 0x404040 wait 2
step sound 16 128 start 1 wait 8
step overlay_hidden 1 start 2 wait 36
step start 4 start 3 wait 32
step start 12 wait 14
step start 10 wait 4
step start 11 wait 38
step start 5 wait 1
step start 6 start 7 wait 1
step start 8 start 9 wait 59

# The ramped sprites. Levels: 11 the wave phase, 4 fade e, 0 fade a, 1 fade b, 8 and 9 aux fades a and b,
# 12 the member's own, 2 fade c, 3 fade d. Each climbs in its first phase, the shade taking the level before
# each drawing, and falls in its second, the shade taking it after (for the next frame), but for sequence 1.
sequence 1 first_step
# actor level dx dy texture ot step limit after | bank sequence
phase land_effect_13_ramp 8 4 11 0 0 15 4 8 129 0 0 0
phase land_effect_13_ramp 32 4 11 0 0 15 4 -2 0 0

sequence 4 first_step
phase land_effect_13_ramp 40 6 4 0 0 15 11 4 129 0 0 2
phase land_effect_13_ramp 32 6 4 0 0 15 11 -8 0 1

sequence 5 first_step
phase land_effect_13_ramp 12 7 0 0 0 4 11 24 129 0 1 0
phase land_effect_13_ramp 36 7 0 0 0 4 11 -4 0 1

sequence 6 first_step
phase land_effect_13_ramp 24 16 1 -6 12 4 11 8 129 0 1 1
phase land_effect_13_ramp 40 16 1 -6 12 4 11 -8 0 1

sequence 7 first_step
phase land_effect_13_ramp 24 17 8 16 0 4 11 8 129 0 1 1
phase land_effect_13_ramp 32 17 8 16 0 4 11 -8 0 1

sequence 8 first_step
phase land_effect_13_ramp 32 18 9 24 4 4 11 8 129 0 1 1
phase land_effect_13_ramp 32 18 9 24 4 4 11 -8 0 1

sequence 9 first_step
phase land_effect_13_ramp 12 19 12 -24 -10 4 11 8 129 0 1 1
phase land_effect_13_ramp 40 19 12 -24 -10 4 11 -8 0 1

sequence 10
phase land_effect_13_ramp 16 9 2 0 0 16 11 32 129 0 2 0
phase land_effect_13_ramp 16 9 2 0 0 16 11 -16 0 1

# Its second phase keeps the level where the first left it.
sequence 11
phase land_effect_13_ramp 89 10 3 0 0 16 11 8 128 0 2 1
phase land_effect_13_ramp 16 10 3 0 0 16 11 0 128 1

# A sprite on the cell; its shade step is kept (65536).
sequence 2 first_step
# actor bank sequence target shade step texture ot
phase focus_sprite 54 5 0 1 128 128 65536 15 11

# The burst: at most 24 alive, from actor and slot 204, bank 0.
sequence 3 first_step
# intensity first count bank
phase land_effect_13_particles 48 24 204 24 0

# The rushing model, then its fade.
sequence 12 first_step
phase land_effect_13_rush 10
phase land_effect_13_rush_fade 96
