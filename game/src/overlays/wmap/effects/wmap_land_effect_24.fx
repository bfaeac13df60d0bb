# Land effect 24. Under four map tints and sound 53, the effect camera turning and lifting for a while: six
# sprites on the cell, one leaving a trail of fading copies, three models that fade out, two particle systems
# of 60 and 30 through the effect camera, up to 36 falling particles, two models cycling through eight images
# as they fade in and out, and a sprite that rises from the cell. The focused cell gets its land 60 frames
# before the finish. Shared kinds are listed in effects/wmap_effect_phases.h, the member's own in
# effects/wmap_land_effect_24.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_24
ranges actors 4-7 9 10 20-109 120-155 174-188
ranges motions 20-109 120-155

step event_active 1 sound 53 128 camera_move_active 1 wait 4
step start 4 tint 0x605060 backdrop 10 wait 18
step overlay_hidden 1 backdrop 5 wait 14
step start 7 mesh_hidden 1 start 2 start 1 start 3 tint 0x701040 backdrop 0 backdrop_colors 56 0 24 wait 8
step start 10 wait 4
step start 13 wait 92
step start 15 wait 30
# The camera turns 5 and lifts 2 a frame towards (250, 0, 0) and (0, 100, 0), the callback's first call
# coming before the targets are set.
# camera_targets: rotation step, translation step, rotation target, translation target (x y z each)
step start 12 camera_install camera_targets 5 0 0 0 2 0 250 0 0 0 100 0 backdrop 0 backdrop_pair 0 56 0 24 backdrop_pair 1 0 0 0 wait 112
step start 14 wait 90
step start 8 backdrop 7 mesh_hidden 0 tint 0x703080 camera_move_active 0 start 5 start 6 wait 4
step start 11 wait 183
step start 9 tint 0x808080 backdrop 16 record_land wait 60

# Sprites on the cell, the first three fading out in a second phase.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 136 4 1 0 129 1 4 11 2
# actor target step texture ot
phase focus_sprite_fade 16 4 0 8 11 2
sequence 2
phase focus_sprite 136 5 1 1 129 1 8 11 2
phase focus_sprite_fade 16 5 0 8 11 2
sequence 3
phase focus_sprite 136 6 1 2 129 129 8 11 2
phase focus_sprite_fade 64 6 0 2 11 2
sequence 5
phase focus_sprite 220 5 0 0 128 0 8 31 12
sequence 6
phase focus_sprite 189 9 0 1 129 1 8 45 30

# The trailing sprite, actor 7 with bank 1: its trail is fed for its first 30 frames.
sequence 4
# bank sequence target shade step texture ot frames
phase land_effect_24_trail 170 1 3 129 1 8 11 2 30
phase focus_sprite_fade 16 7 0 8 11 2

# Models from the load buffer and packs 1 and 2 on rotations and fades a, b and c, fading from 128 by 2, 1
# and 8.
sequence 7
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128
sequence 8
phase flash_model 128 1 1 1 4 53 30720 1 -1 0 0 128
sequence 9
phase flash_model 16 2 2 2 4 53 30720 1 -8 0 0 128

# Packs 3 and 4 cycling through their eight images: pack 3 through the effect camera at fade d, a new image
# every frame; pack 4 on rotation g, turning 40 a frame, at aux fade c, its image stepping by 24/16.
sequence 13
# table flags rotation fade ot tpage clut blend x y counter counter_step mask turn fade_step limit | start
phase cycling_model 90 3 256 -1 3 10 53 30720 1 0 0 2 16 7 0 8 129 1
phase cycling_model 32 3 256 -1 3 10 53 30720 1 0 0 2 16 7 0 -4 0
sequence 14
phase cycling_model 88 4 0 6 10 176 53 30720 1 4 -68 3 24 7 40 2 128 0
phase cycling_model 8 4 0 6 10 176 53 30720 1 4 -68 3 24 7 40 -16 0

# Particle systems of 60 and 30 on the configurations at words 0 and 10, their slots playing bank 2; their
# second phases start no new particles.
sequence 10
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 180 20 60 255 1 2 0 0 65536 2 0 0 128 0 3 900 20 8 1 8000
phase block_particles_stop 128 20 60 255 1 2 0 0
sequence 11
phase block_particles_start 90 80 30 255 1 4 0 10 65536 2 1 4 64 0 3 -450 80 8 2 25000
phase block_particles_stop 64 80 30 255 1 4 0 10

# Up to 36 particles falling across the screen in group 2, twelve at a time, playing sequence 2 on even
# records and 3 on odd ones; the last phase starts none.
sequence 12
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer spawn_count
# sequence_random sequence_alternate
phase falling_start 16 120 156 2 -1 -3 -8 0 31 -180 400 -160 400 0 128 0 8 2 0 2 2 12 0 2
phase falling 18 120 156 2 -1 -3 -8 0 31 -180 400 -160 400 0 128 0 8 2
phase falling_stop 100 120 156 2 -1 -3 -8 0 31 -180 400 -160 400 0 128 0 8 2

# Actor 10 with bank 2 rising from the cell: its height from 1920 down by 16 a frame to 800 (y 120 to 50).
sequence 15
# actor texture ot floor fall | bank sequence target shade step height
phase land_effect_24_rise 225 10 8 20 800 16 2 0 129 1 4 1920
# actor texture ot floor fall | target step
phase land_effect_24_rise 16 10 8 20 800 16 0 8
