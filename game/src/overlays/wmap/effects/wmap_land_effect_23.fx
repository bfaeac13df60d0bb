# Land effect 23. Played without a land focus at a fixed screen position: five map tints and sound 41, the
# land grid shaking, three particle systems through the effect camera, three models fading out at different
# speeds, two turning models, sprites at the focus screen position and falling particles; land 23, risen,
# goes on the cell 50 frames before the finish, and then the world map is left. Each kind's parameters are
# listed in effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_23.h; a phase line
# is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_23
ranges actors 5-8 30-119 130-177 180-239
ranges motions 30-119 130-177 180-239

top timeline forced_land 16 focus_at 0x006900A4

step event_active 1 tint 0x701040 backdrop 8 overlay_hidden 1 sound 41 128 wait 24
step start 14 wait 24
step start 5 wait 101
step start 10 start 6 start 2 wait 2
step start 1 wait 1
step display_limit 0 forced_land -1 wait 45
step start 7 wait 28
step start 3 wait 2
step mesh_hidden 1 backdrop 1 tint 0x201010 wait 48
step start 11 wait 80
step start 13 tint 0x302050 backdrop 3 wait 8
step tint 0x252035 wait 56
step start 12 wait 34
step start 9 start 8 wait 72
step start 4 wait 2
step mesh_hidden 0 tint 0x602050 backdrop 7 wait 117
step cell 0x117 wait 50

# The sprite at the focus screen position.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 518 5 0 0 129 129 8 23 8

# Models falling away under the effect camera, fading from 128 by 4, 1 and 2.
sequence 2
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 32 0 0 0 4 53 30720 1 -4 0 0 128
sequence 3
phase flash_model 128 1 1 1 4 53 30720 1 -1 0 0 128
sequence 4
phase flash_model 64 1 2 2 4 53 30720 1 -2 0 0 128

# Particle systems on the parameter block's records at words 0, 10 and 20.
sequence 5
# actors count peak initial step mode element intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 80 180 20 255 1 8 0 0 65536 1 1 0 32 0 4 800 180 8 1 75000
# actors count peak initial step mode element
phase block_particles_stop 32 180 20 255 1 8 0 0
sequence 6
phase block_particles_start 450 30 90 255 1 4 0 10 65536 1 0 0 64 0 5 600 30 8 2 10000
phase block_particles_stop 64 30 90 255 1 4 0 10
sequence 10
phase block_particles_start 192 130 48 255 1 8 0 20 65536 1 1 4 32 0 4 1 130 8 0 18000
phase block_particles_stop 32 130 48 255 1 8 0 20

# Turning models through the map camera, stepping through their four images, fading in and then out.
sequence 7
# table flags rotation fade ot tpage clut blend x_offset y_offset counter counter_step mask turn fade_step
# fade_limit start_fade
phase cycling_model 300 4 8 2 10 10 54 30976 4097 0 15 0 16 3 20 2 129 1
phase cycling_model 32 4 8 2 10 10 54 30976 4097 0 15 0 16 3 20 -4 0
sequence 8
phase cycling_model 60 3 8 1 1 4 53 30720 4097 0 10 1 16 3 56 8 129 1
phase cycling_model 16 3 8 1 1 4 53 30720 4097 0 10 1 16 3 56 -8 0

# Sprites that start at the focus screen position, kept in screen positions c, a and b, and move down, up
# and down the screen by heights in the lifetime_range, spawn_interval and radial_step settings.
sequence 9
# actor bank sequence target shade step texture ot at height start height_step limit
phase land_effect_23_moving_sprite 156 6 4 0 129 1 4 23 2 3 3 640 16 1600
phase land_effect_23_moving_sprite_fade 64 6 4 0 0 1 2 23 2 3 3 640 16 1600
sequence 11
phase land_effect_23_moving_sprite 142 7 3 0 127 0 1 8 2 1 4 1920 -16 800
phase land_effect_23_moving_sprite_fade 32 7 3 0 0 0 4 8 2 1 4 1920 -16 800
sequence 12
phase land_effect_23_moving_sprite 48 8 3 1 129 1 4 8 2 2 5 800 8 2560
phase land_effect_23_moving_sprite_fade 32 8 3 1 0 1 4 8 2 2 5 800 8 2560

# Falling particles in group 1: spawning for 56 frames, then only those in flight.
sequence 13
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer spawn_count
phase falling_start 16 180 240 1 -1 -1 -4 0 11 -250 250 -220 140 1 129 1 8 1 2 0 1 8
phase falling 40 180 240 1 -1 -1 -4 0 11 -250 250 -220 140 1 129 1 8 1
phase falling_stop 64 180 240 1 -1 -1 -4 0 11 -250 250 -220 140 1 129 1 8 1

# The map shake on the first_motion setting: climbing by 4 to 128, then falling by 1 a frame.
sequence 14
# amplitude start step limit
phase shake 140 6 0 4 128
phase shake 64 6 65536 -1 0
end shake_stop
