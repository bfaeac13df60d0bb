# Land effect 12. Under one map tint and sound 31, the backdrop lowered to 4: two sprites on the cell, a
# flash model, two copies of another model spinning apart while they fade in and out, two particle systems
# (up to 100 and up to 5) and five sprites on a spiral. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_12
ranges actors 4 5 20-24 100-199 200-204
ranges motions 20-24 100-199 200-204

step event_active 1 tint 0x304010 backdrop 4 sound 31 128 start 1 start 4 wait 8
step overlay_hidden 1 start 5 wait 24
step start 3 wait 60
step start 6 wait 30
step start 2 start 7 wait 120

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 126 4 1 0 128 0 8 25 14

sequence 2
phase focus_sprite 121 5 0 0 128 128 8 26 15

# Two copies of pack 1's model spinning apart (12 and 4 a frame) at any fade: up to 129, then down by 1.
sequence 3
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 64 1 4 12 1 5 4 5 16 54 30848 1 2 129 2 0 0 1
phase spinning_models 128 1 4 12 1 5 4 5 16 54 30848 1 -1 0 2 0 0

# The flash model in the load buffer, fading from 128 by 4 to 0 on its last frame.
sequence 4
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 32 0 0 0 4 53 30720 1 -4 0 0 128

# Two systems on the configurations at elements 0 and 10 of the parameter block; sequence 6 spawns for 10
# frames and lets its particles live out another 32.
sequence 5
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 144 100 100 0 127 4 0 0 100 2 2 4 32 8 4 1000 100 8 2 4000
phase block_particles_stop 32 100 100 0 127 4 0 0

sequence 6
phase block_particles_start 10 20 5 0 127 4 0 10 5 2 4 2 32 1 2 2000 20 8 1 1000
phase block_particles_stop 32 20 5 0 127 4 0 10

# Five sprites on a spiral a fifth of a turn apart (16-bit angles from 32728), then fading out.
sequence 7
# first end frame z_step depth | intensity bank sequence target shade shade_step angle angle_spread velocity
# radius lifetime z turn
phase spiral_start 64 200 205 8 0 14 5 2 0 127 1 8 32728 819 0 380000 9999 0 80
# first end frame z_step depth | target shade_step
phase spiral_fade 16 200 205 8 0 14 0 8
