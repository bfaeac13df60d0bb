# Land effect 00. Under three map tints and sound 40, sprites glow on the cell, two flash models fade, a
# model turns while its depth divisor falls, particles fall over the map and a burst spreads from the cell.
# The top level counts 5 frames more once the timeline has cleared the busy flag. Each kind's parameters
# are listed in effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_00
ranges actors 4 5 8 9 24-48 100-123
ranges motions 20-44 100-123

step event_active 1 tint 0x404045 backdrop 8 sound 40 128 start 9 wait 30
step start 4 start 1 wait 4
step start 7 overlay_hidden 1 tint 0x202540 backdrop 3 wait 20
step start 8 wait 2
step start 6 wait 17
step start 2 wait 38
step start 5 tint 0x404050 backdrop 8 wait 4
step start 3 wait 156

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 48 4 1 0 129 129 0 19 20

sequence 2
phase focus_sprite 96 8 1 1 129 129 0 19 20
# actor target step texture ot
phase focus_sprite_fade 32 8 0 4 19 20

sequence 3
phase focus_sprite 157 5 0 0 128 0 8 20 31

# Two flash models from the model packs, fading from 128 by 4 and by 2 a frame.
sequence 4
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 32 1 0 0 4 53 30720 1 -4 0 0 128

sequence 5
phase flash_model 64 2 1 1 4 53 30720 1 -2 0 0 128

# A model from the load buffer turning through the map camera: brightening while its depth divisor falls
# from 32 to 1, then fading out; at fade 0 it is no longer drawn, nor turned.
sequence 6
# table rotation fade ot tpage clut blend fade_step limit flags x_offset y_offset turn | start_fade start_depth
phase turning_model 66 0 3 3 10 183 31296 4097 2 129 10 0 5 220 1 512
phase turning_model 32 0 3 3 10 183 31296 4097 -4 0 8 0 5 220

# Falling particles over the map: spawning, then only those in flight.
sequence 7
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 100 124 4 -1 -3 -4 0 19 -160 320 -160 320 50 1 129 4 0 2 0 4
phase falling 96 100 124 4 -1 -3 -4 0 19 -160 320 -160 320 50 1 129 4 0
phase falling_stop 64 100 124 4 -1 -3 -4 0 19 -160 320 -160 320 50 1 129 4 0

# A burst from the configuration at element 30 of the parameter block; it stops spawning for its last 32.
sequence 8
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 100 24 25 0 127 2 0 30 25 2 4 4 72 0 4 1500 20 19 1 10000
phase block_particles_stop 32 24 25 0 127 2 0 30

sequence 9
phase focus_sprite 136 9 3 0 129 1 2 8 30
phase focus_sprite_fade 32 9 0 4 8 30
