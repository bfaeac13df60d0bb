# Land effect 05. Under two map tints and sound 37: two sprites on the cell, five sprites on a spiral, a pair
# of counter-turning models whose images follow the cosine wave, three models above the map that fade in and
# out, two flash models and particles falling over the map; the transition mesh is hidden for part of it.
# Each kind's parameters are listed in effects/wmap_effect_phases.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_05
ranges actors 4 5 100-199 200-204
ranges motions 100-199 200-204

step event_active 1 sound 37 128 wait 8
step start 3 wait 30
step start 8 tint 0x501040 backdrop 4 overlay_hidden 1 start 1 wait 2
step mesh_hidden 1 wait 22
step start 4 start 5 wait 4
step start 6 wait 2
step start 7 wait 2
step start 10 wait 116
step start 9 start 2 wait 2
step mesh_hidden 0 tint 0x403060 wait 140

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 150 4 0 0 129 1 8 15 6

sequence 2
phase focus_sprite 144 5 1 0 128 0 8 24 10

# Five sprites on a spiral, a fifth of a turn apart (16-bit angles from 0x7FD8), then fading out.
sequence 3
# first end frame z_step depth | intensity bank sequence target shade shade_step angle angle_spread velocity
# radius lifetime z turn
phase spiral_start 180 200 205 15 0 6 5 2 0 63 2 2 0x7FD8 819 0 340000 9999 0 80
# first end frame z_step depth | target shade_step
phase spiral_fade 16 200 205 15 0 6 0 8

# Two copies of pack 2's models turning apart, their images following the cosine wave at two rates.
sequence 4
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 96 2 4 -24 2 5 48 5 20 53 30720 4096 1 128 18 4 2 1
phase spinning_models 32 2 4 -24 2 5 48 5 20 53 30720 4096 -4 0 18 4 2

# Three models held at depth 30000 above the map, brightening to 65 and fading out again; at fade 0 they are
# no longer drawn and stop turning.
sequence 5
# table position rotation turn fade ot tpage clut blend fade_step limit flags descent floor | start_fade
# start_depth
phase hovering_model 72 3 3 3 2 3 12 53 30784 1 1 65 2 1500 30000 1 30000
phase hovering_model 64 3 3 3 2 3 12 53 30784 1 -1 0 0 0 30000

sequence 6
phase hovering_model 124 4 6 6 -3 10 12 53 30784 1 1 65 2 1500 30000 1 30000
phase hovering_model 64 4 6 6 -3 10 12 53 30784 1 -1 0 0 0 30000

sequence 7
phase hovering_model 124 5 7 7 4 8 12 53 30784 1 1 65 2 1500 30000 1 30000
phase hovering_model 64 5 7 7 4 8 12 53 30784 1 -1 0 0 0 30000

# Two flash models, from the load buffer and from pack 1, fading from 128 by 2 a frame.
sequence 8
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

sequence 9
phase flash_model 64 1 1 1 4 53 30720 1 -2 0 0 128

# Falling particles over the map: spawning, then only those in flight.
sequence 10
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 100 200 1 -1 -2 -2 0 15 -175 350 -175 350 50 1 129 2 0 2 1 1
phase falling 64 100 200 1 -1 -2 -2 0 15 -175 350 -175 350 50 1 129 2 0
phase falling_stop 64 100 200 1 -1 -2 -2 0 15 -175 350 -175 350 50 1 129 2 0
