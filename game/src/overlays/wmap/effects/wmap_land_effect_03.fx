# Land effect 03. Under one map tint and sound 33: four particle systems of 50 started one after another,
# differing in speed, spawn rate and sprite sequence (sequences 8, 7, 6, 5), two sprites on the cell, a turning
# model that fades in and out and a flash model. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_03
ranges actors 4 5 24-223
ranges motions 20-219

step event_active 1 tint 0x802028 backdrop 4 sound 33 128 wait 30
step start 8 start 7 start 1 wait 24
step start 6 wait 16
step start 5 wait 8
step overlay_hidden 1 start 3 wait 60
step start 4 wait 8
step start 2 wait 138

# Two sprites fading in on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 124 4 0 0 128 0 2 19 10

sequence 2
phase focus_sprite 140 5 1 0 128 0 8 26 10

# A model of pack 1 turning over the map at any fade: up to 129 by 2 a frame, then down by 8.
sequence 3
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 128 1 4 100 -1 0 0 2 4 53 30720 1 2 129 2 0 0 1
phase spinning_models 16 1 4 100 -1 0 0 2 4 53 30720 1 -8 0 2 0 0

# The flash model in the load buffer, fading from 128 by 2 a frame.
sequence 4
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

# Four systems on the configurations at elements 0, 10, 20 and 30 of the parameter block, each in its own
# block of 50 actors, slots and motions; each stops spawning for its last 32 frames.
sequence 5
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 144 24 50 0 127 2 0 0 50 2 4 1 20 30 16 1500 20 19 0 10000
phase block_particles_stop 32 24 50 0 127 2 0 0

sequence 6
phase block_particles_start 144 74 50 0 127 2 0 10 50 2 4 1 20 30 4 1500 70 19 1 10000
phase block_particles_stop 32 74 50 0 127 2 0 10

sequence 7
phase block_particles_start 144 124 50 0 127 2 0 20 50 2 2 1 20 30 2 1500 120 19 2 10000
phase block_particles_stop 32 124 50 0 127 2 0 20

sequence 8
phase block_particles_start 144 174 50 0 127 2 0 30 50 2 1 1 20 30 2 1500 170 19 3 10000
phase block_particles_stop 32 174 50 0 127 2 0 30
