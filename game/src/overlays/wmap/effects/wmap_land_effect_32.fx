# Land effect 32. Under a dark grey map tint and sound 26: three sprites on the cell, a model that flies in
# from depth 43000 to 8000 as it fades out, three models that settle at depth 40000 as they fade in, turn
# and fade out, a flash model, a stream of up to 24 sprites and a burst of 40 that leap out and fall back.
# Sequences 1 to 9 take their first step in the call that starts them. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_32
ranges actors 4-6 104-127 204-243
ranges motions 100-123 200-239

step event_active 1 tint 0x202020 sound 26 128 start 1 overlay_hidden 1 start 8 start 7 wait 8
step start 3 wait 4
step start 4 wait 4
step start 5 wait 15
step start 2 wait 48
step start 6 start 9 wait 66
step start 10 wait 131

# Sprites on the cell: one that fades in, holds and fades back to 1, one at full brightness, and one that
# stays until the finish.
sequence 1 first_step
# actor bank sequence target shade step texture ot
phase focus_sprite 16 5 0 2 129 1 16 19 11
# actor target step texture ot (65536: the step stays)
phase focus_sprite_fade 8 5 129 65536 19 11
phase focus_sprite_fade 16 5 1 65536 19 11

sequence 8 first_step
phase focus_sprite 77 6 0 3 129 129 0 19 11

sequence 9 first_step
phase focus_sprite 200 4 1 0 128 128 0 20 11

# Packs 3, 4 and 5 at positions d, g and h settling from 42000 by 1500 a frame to 40000 in front of the
# camera while they fade in by 16 up to 129 (drawn at every fade), then fading out by 2; they turn by 2,
# -3 and 4 a frame.
sequence 3 first_step
# table position rotation turn fade ot tpage clut blend fade_step limit flags descent floor | start_fade
# start_depth
phase hovering_model 66 3 3 3 2 4 12 53 30720 1 16 129 2 1500 40000 1 42000
phase hovering_model 64 3 3 3 2 4 12 53 30720 1 -2 0 0 1500 40000

sequence 4 first_step
phase hovering_model 62 4 6 6 -3 0 12 53 30720 1 16 129 2 1500 40000 1 42000
phase hovering_model 64 4 6 6 -3 0 12 53 30720 1 -2 0 0 1500 40000

sequence 5 first_step
phase hovering_model 58 5 7 7 4 1 12 53 30720 1 16 129 2 1500 40000 1 42000
phase hovering_model 64 5 7 7 4 1 12 53 30720 1 -2 0 0 1500 40000

# Pack 1 at position b flying in from 45000 by 2000 a frame to 8000 as it fades out by 6.
sequence 7 first_step
phase hovering_model 40 1 1 1 0 3 12 53 30720 1 -6 0 0 2000 8000 128 45000

# The flash model in the load buffer on rotation c, fading from 128 by 5 a frame.
sequence 6 first_step
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 40 0 2 2 4 53 30720 1 -5 0 0 128

# A stream of up to 24 from actor 104 on the particle settings, its shade the wave phase (fade 11), which
# starts at 127 and then falls by 8 a frame; a frame on which the phase is 0 runs no stream.
sequence 2 first_step
# actors count peak initial step mode fade | intensity bank | (setting value) pairs: velocity_min 1,
# velocity_range 10, lifetime_min 20, lifetime_range 2, spawn_interval 2, radial_step 1500, first_motion 100,
# texture_index 19, sequence 0, radius 1000
phase particles_start 40 104 24 65537 127 0 0 11 24 0 0 1 1 10 2 20 3 2 4 2 5 1500 6 100 7 19 8 0 9 1000
# actors count peak initial step mode fade | flags fade_step fade_limit
phase particles 16 104 24 65537 127 0 0 11 32 -8 0

# 40 particles from actor 204 started live at random angles, leaping out on the mode-1 arc and falling back;
# their initial shade is aux fade c (fade 10), from 256 falling by 8 in the second phase.
sequence 10
# actors count peak initial step mode fade | intensity bank sequence target shade shade_step lifetime z
# radius angle angle_spread | (setting value) pairs: velocity_min 48, velocity_range 10, lifetime_min 60,
# lifetime_range 2, spawn_interval -1, radial_step 8000, first_motion 200, texture_index 19, sequence 1,
# radius 200, arc apex 54, peak 1, divisor 30, base 1, fall range 3
phase particles_spread_start 90 204 40 0 256 8 1 10 40 0 1 128 128 0 60 50 200 0 65538  0 48 1 10 2 60 3 2 4 -1 5 8000 6 200 7 19 8 1 9 200 10 54 11 1 12 30 13 1 14 3
phase particles 16 204 40 1 256 8 1 10 32 -8 0
