# Land effect 02: the model effect. Under two map tints and sound 28, a sprite fades in on the cell, four
# particles arc out of it, four heads spiral inwards leaving trails, a flash model fades, particles fall over
# the map, and a last sprite holds on the cell after the land is recorded. Each kind's parameters are listed
# in effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_02
ranges actors 4 5 14-17 20-79 100-199
ranges motions 10-13 20-79 100-199

step event_active 1 tint 0x102045 backdrop 4 sound 28 128 start 2 wait 24
step start 3 wait 80
step start 5 wait 30
step start 4 overlay_hidden 1 backdrop 8 tint 0x203050 wait 2
step start 6 start 1 wait 127

# A sprite on the cell until the timeline has ended.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 130 4 1 0 128 128 0 15 30

# The sprite that fades in on the cell.
sequence 2
phase focus_sprite 142 5 0 0 129 1 4 8 1

# Four particles arcing out of the cell at quarter turns, then fading out.
sequence 3
# actors count peak initial step mode fade | intensity bank sequence target shade shade_step lifetime z
# radius angle angle_spread | (setting value) pairs: lifetime_min 80, lifetime_range 2, spawn_interval -1,
# radial_step 2000, first_motion 10, texture_index 8, sequence 1, radius 0, arc apex 40, peak 80, divisor 20,
# base 1
phase particles_spread_start 60 14 4 1 127 8 2 1  4 0 1 129 129 4 80 0 0 0 1024  2 80 3 2 4 -1 5 2000 6 10 7 8 8 1 9 0 10 40 11 80 12 20 13 1
phase particles 20 14 4 1 127 8 2 1
# ... | target shade_step
phase particles_fade 16 14 4 1 127 8 2 1  0 8

# The flash model in the load buffer, fading from 128 by 2 a frame.
sequence 4
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 3 0 4 53 30720 1 -2 0 0 128

# Four heads spiralling inwards, each leaving a trail of frozen copies.
sequence 5
# first end spacing bank sequence target shade shade_step radius radius_step angle_step copy_every
# copy_target copy_step texture ot retire lifetime_min
phase spiral_trail 32 20 80 15 0 0 1 129 2 150000 3000 96 2 1 8 8 8 4 4096

# Falling particles over the map: spawning, then only those in flight.
sequence 6
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 100 200 2 -1 5 5 350 8 -200 400 -250 500 50 129 129 8 0  0 2 2
phase falling 64 100 200 2 -1 5 5 350 8 -200 400 -250 500 50 129 129 8 0
phase falling_stop 64 100 200 2 -1 5 5 350 8 -200 400 -250 500 50 129 129 8 0
