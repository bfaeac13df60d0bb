# Land effect 09. Under two map tints and sound 48, the backdrop at 4 and later 16: two sprites on the cell,
# two flash models, three particle systems on three configurations of the parameter block, falling particles
# and four sprites on a spiral; the transition mesh is hidden for part of it. Each kind's parameters are
# listed in effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_09
ranges actors 4 5 24-35 104-123 140-143 150-157 204-253
ranges motions 20-31 100-119 140-143 150-157 200-249

step event_active 1 sound 48 128 start 7 wait 40
step start 3 start 5 start 8 mesh_hidden 1 start 1 tint 0x701040 backdrop 4 wait 1
step overlay_hidden 1 wait 35
step start 6 wait 8
step start 9 wait 50
step start 4 mesh_hidden 0 backdrop 16 tint 0x808080 wait 2
step start 2 wait 171

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 76 4 1 0 129 129 0 15 4

sequence 2
phase focus_sprite 172 5 0 0 128 0 8 23 8

# Two flash models, from the load buffer and from pack 1, fading from 128 by 2 a frame.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

sequence 4
phase flash_model 64 1 1 1 4 53 30720 1 -2 0 0 128

# Three systems on the configurations at elements 0, 30 and 10 of the parameter block. Sequence 5's
# particles die once faded (mode 5); sequence 8 spawns on even frames (an interval of -2).
sequence 5
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 100 204 50 127 1 4 5 0 50 2 0 0 255 0 2 1000 200 8 0 18200
phase block_particles_stop 64 204 50 127 1 4 5 0

sequence 8
phase block_particles_start 64 24 12 0 127 2 0 30 12 3 1 3 64 30 -2 1000 20 15 0 10000
phase block_particles_stop 32 24 12 0 127 2 0 30

# Sequence 9 writes no lifetimes: its particles live as long as the block's words 13 and 14 say.
sequence 9
# actors count peak initial step mode element | intensity bank | (field value) pairs: velocity_min 0,
# velocity_range 0, spawn_interval 1, radial_step 120, first_motion 100, texture 15, sequence 2, radius 18500
phase block_particles_write 20 104 20 127 127 4 0 10 20 3 0 0 1 0 4 1 5 120 6 100 7 15 8 2 9 18500
phase block_particles_stop 32 104 20 127 127 4 0 10

# Falling particles: spawning, then only those in flight.
sequence 6
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 150 158 3 -1 -1 -5 0 8 -80 160 -80 160 1 127 1 4 0 2 1 3
phase falling 24 150 158 3 -1 -1 -5 0 8 -80 160 -80 160 1 127 1 4 0
phase falling_stop 20 150 158 3 -1 -1 -5 0 8 -80 160 -80 160 1 127 1 4 0

# Four sprites a quarter turn apart spiralling inwards as they sink, then fading out.
sequence 7
# first end frame z_step depth | intensity bank sequence target shade shade_step angle angle_spread velocity
# radius lifetime z turn
phase spiral_start 28 140 144 15 -6 4 4 3 1 129 129 8 12288 1024 -20000 990000 9999 240 160
# first end frame z_step depth | target shade_step
phase spiral_fade 16 140 144 15 -6 4 0 8
