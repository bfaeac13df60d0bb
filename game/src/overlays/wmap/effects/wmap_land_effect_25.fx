# Land effect 25. Under two map tints and sound 47, with every model transform through the effect camera
# and the camera turning and lifting for a while: six sprites on the cell, three models that fade out, four
# turning models that fade in and out (two cycling through images), particle systems of 24, 10 and 30
# sprites (the last two placing theirs on a ring), a box of 40 particles and up to 45 falling particles.
# The focused cell gets its land 80 frames before the finish. Shared kinds are listed in
# effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_25.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_25
ranges actors 4-9 20-29 50-79 110-154 170-193 200-239
ranges motions 20-29 50-79 110-154 170-193 200-239

# Models go through the effect camera from the top level's first step until it sees the timeline end.
top focus models_use_effect_camera 1
top end models_use_effect_camera 0

step event_active 1 sound 47 128 wait 2
step start 1 wait 16
step start 15 start 3 mesh_hidden 1 backdrop 1 tint 0x701020 overlay_hidden 1 wait 8
# camera_targets: rotation step, translation step, rotation target, translation target (x y z each)
step camera_move_active 1 camera_install camera_targets 5 0 0 0 2 0 250 0 0 0 100 0 wait 40
step start 6 start 7 start 14 wait 7
step backdrop 0 backdrop_pair 0 50 0 160 backdrop_pair 1 0 0 0 wait 35
step start 18 start 8 wait 32
step start 12 wait 32
step start 13 wait 94
# Targets back to zero with steps as long as the way back: the next call of the callback gets there.
step start 4 camera_targets 250 0 0 0 100 0 0 0 0 0 0 0 wait 1
step start 17 start 11 start 9 camera_move_active 0 backdrop 3 wait 16
step start 16 wait 64
step start 2 wait 156
step start 10 wait 2
step start 5 mesh_hidden 0 backdrop 15 tint 0x606070 record_land wait 80

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 128 4 0 3 129 1 8 16 5
# actor target step texture ot
phase focus_sprite_fade 32 4 0 4 16 5
sequence 2
phase focus_sprite 160 5 0 0 128 128 2 16 8
sequence 10
phase focus_sprite 36 7 0 2 129 129 8 16 4
sequence 11
phase focus_sprite 80 6 0 1 129 1 4 16 7
phase focus_sprite_fade 64 6 0 2 16 7
sequence 16
phase focus_sprite 120 9 2 0 129 1 4 8 5
phase focus_sprite_fade 64 9 0 2 8 5
sequence 18
phase focus_sprite 150 8 1 0 129 1 4 17 4
phase focus_sprite_fade 32 8 0 4 17 4

# Models from the load buffer and packs 1 and 2 on rotations and fades a, b and c, fading from 128 by 2, 2
# and 4.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128
sequence 4
phase flash_model 64 1 1 1 4 53 30720 1 -2 0 0 128
sequence 5
phase flash_model 32 2 2 2 4 53 30720 1 -4 0 0 128

# Packs 3 to 6 turning through the model transform at the camera translation, fading in from 1 by 2 to 129
# and out again: packs 3 and 4 at one image, packs 5 and 6 cycling through 4 and 8.
sequence 6
# table flags rotation fade ot tpage clut blend x y counter counter_step mask turn fade_step limit | start
phase cycling_model 180 3 8 5 4 7 53 30784 4097 0 50 -1 0 0 8 2 129 1
phase cycling_model 64 3 8 5 4 7 53 30784 4097 0 50 -1 0 0 8 -2 0
sequence 7
phase cycling_model 174 4 8 3 3 7 53 30784 1 0 30 -1 0 0 -8 2 129 1
phase cycling_model 64 4 8 3 3 7 53 30784 1 0 30 -1 0 0 -8 -2 0
sequence 8
phase cycling_model 132 5 8 6 10 7 54 31104 4097 0 -10 0 16 3 24 2 129 1
phase cycling_model 32 5 8 6 10 7 54 31104 4097 0 -10 0 16 3 24 -4 0
sequence 9
phase cycling_model 132 6 8 7 8 10 53 30720 4097 -1 7 1 16 7 12 2 129 1
phase cycling_model 64 6 8 7 8 10 53 30720 4097 -1 7 1 16 7 12 -2 0

# Rings of 10 and 30 on the configurations at words 10 and 20, their slots playing bank 3: placed on the
# ring by the effect and moved by mode 6, then released to mode 7 as they fade.
sequence 12
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius | sequence z_base z_span
# ring_radius
phase land_effect_25_ring 32 20 10 1 255 2 6 10 10 3 0 -2 220 32 -1 -900 20 8 0 102000 0 220 50 102000
# actors count peak initial step mode element | shade_step
phase land_effect_25_ring_release 100 20 10 1 255 2 7 10 2
sequence 13
phase land_effect_25_ring 32 50 30 1 255 4 6 20 30 3 -1 -2 180 32 -1 -1600 50 8 1 102000 1 180 100 102000
phase land_effect_25_ring_release 64 50 30 1 255 4 7 20 4

# A system of 24 on the configuration at word 0, with bank 3; its second phase starts no new particles.
sequence 15
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 24 170 24 255 1 4 0 0 65536 3 1 8 64 0 1 1500 170 8 3 13000
phase block_particles_stop 64 170 24 255 1 4 0 0

# A box of 40 particles at word 40 in the transformation in force, fading out in its second phase.
sequence 14
# element rotation turn | free bank count first x_min x_range y_min y_range z_min z_range target shade
# shade_step depth texture sequence
phase box_cloud 160 40 -1 0 1 3 40 200 -280 560 -280 560 200 80 129 1 2 40 8 2
# element rotation turn first count target shade_step
phase box_cloud_fade 64 40 -1 0 200 40 0 2

# Up to 45 particles falling in group 1, one at a time; the last phase starts none.
sequence 17
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 110 155 2 -1 3 2 360 8 -120 240 -120 240 100 129 129 4 1 3 1 2
phase falling 90 110 155 2 -1 3 2 360 8 -120 240 -120 240 100 129 129 4 1
phase falling_stop 100 110 155 2 -1 3 2 360 8 -120 240 -120 240 100 129 129 4 1
