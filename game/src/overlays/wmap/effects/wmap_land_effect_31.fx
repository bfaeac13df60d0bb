# Land effect 31, the great tree's land, the longest member. Under five map tints and sound 52, with the
# backdrop's colours, the screen fade, the map view and the effect camera set by the timeline: five sprites
# on the cell, three fading models, six animated model groups, two models whose brightness rises and falls,
# two particle systems and two box clouds. The focused cell gets its land 150 frames before the finish.
# Shared kinds are listed in effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_31.h;
# a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_31
ranges actors 5-9 20-59 64-103 200-239
ranges motions 20-59 60-99 200-239

step sound 52 128 event_active 1 start 18 wait 15
step start 20 wait 15
step start 2 wait 22
step start 13 backdrop 12 tint 0x704060 wait 11
step overlay_hidden 1 wait 40
step start 17 tint 0x352030 start 10 wait 10
# The screen fades down (2).
step screen_fade 2 camera_move_active 1 wait 4
step tint 0x000000 backdrop 1 wait 15
# The map view only loads the effect camera (-1) while the colours take the backdrop.
step view_mode -1 backdrop 0 backdrop_colors 180 0 150 wait 56
step mesh_hidden 1 start 7 backdrop 0 backdrop_colors 200 200 200 wait 15
# The camera swings round in one frame, then drifts back along x by 5 a frame.
# camera_targets: rotation step, translation step, rotation target, translation target (x y z each)
step camera_install camera_targets 306 0 450 620 0 0 306 0 -450 620 0 0 wait 10
step start 15 start 16 start 14 start 5 start 4 backdrop 0 backdrop_pair 0 96 12 200 backdrop_pair 1 160 160 160 wait 20
step camera_targets 0 0 0 5 0 0 0 0 0 0 0 0 wait 30
step start 3 wait 160
step start 8 wait 7
step start 11 wait 20
step start 1 wait 40
step start 12 backdrop 0 backdrop_colors 0 0 0 wait 30
step backdrop 0 backdrop_colors 0 100 120 camera_move_active 0 tint 0x701050 view_mode 0 backdrop 0 start 19 wait 88
step start 9 tint 0x808080 backdrop 16 mesh_hidden 0 record_land wait 28
step start 6 backdrop_colors 0 0 0 gradient_reset wait 120

# Sprites on the cell. Sequence 3 is drawn in variant 1 from scale 0 and grows while it fades.
sequence 2
# actor bank sequence target shade step texture ot
phase focus_sprite 100 5 1 3 129 1 8 15 2
sequence 17
phase focus_sprite 100 7 0 1 97 1 4 43 8
sequence 18
phase focus_sprite 107 8 0 2 129 1 2 16 8
# actor target step texture ot
phase focus_sprite_fade 16 8 0 8 16 8
sequence 19
phase focus_sprite 180 9 0 3 129 1 2 16 8
phase focus_sprite_fade 32 9 0 4 16 8
sequence 3
# actor texture ot variant bank sequence target shade step scale
phase land_effect_31_sprite 270 6 16 8 1 0 0 129 1 2 0
# actor texture ot variant target step
phase land_effect_31_sprite_grow 64 6 16 8 1 0 2

# Packs 6, 8 and 4 on rotations and fades a, b and c, fading from 128 by 1, 4 and 2.
sequence 7
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 128 6 0 0 4 53 30720 1 -1 0 0 128
sequence 8
phase flash_model 32 8 1 1 4 53 30720 1 -4 0 0 128
sequence 9
phase flash_model 64 4 2 2 4 53 30720 1 -2 0 0 128

# Animated model groups cycling through their images, through the effect camera (flags 256) or on their
# own rotations; the counters of sequences 11 and 12 run below zero. Then two models through the effect
# camera whose brightness, a particle setting (flags 256 + 512), rises by 8 to its cap and falls.
sequence 4
# table flags rotation fade ot tpage clut blend x y counter counter_step mask turn fade_step limit | start
phase cycling_model 146 1 256 -1 11 10 54 31040 4097 0 0 0 16 3 0 2 129 1
phase cycling_model 64 1 256 -1 11 10 54 31040 4097 0 0 0 16 3 0 -2 0
sequence 10
phase cycling_model 90 0 0 5 4 10 54 30848 4097 6 -24 1 16 7 16 4 129 1
phase cycling_model 8 0 0 5 4 10 54 30848 4097 6 -24 1 16 7 16 -16 0
sequence 11
phase cycling_model 182 0 0 9 9 10 54 30848 4097 4 -20 8 -16 7 16 2 129 1
phase cycling_model 1 0 0 9 9 10 54 30848 4097 4 -20 8 -16 7 16 -128 0
sequence 12
phase cycling_model 104 3 0 3 3 10 54 30976 4097 4 -20 5 -32 3 144 2 129 129
phase cycling_model 16 3 0 3 3 10 54 30976 4097 4 -20 5 -32 3 144 -8 0
sequence 13
phase cycling_model 135 7 0 6 10 10 54 30976 4097 6 -24 6 16 3 96 2 129 1
phase cycling_model 8 7 0 6 10 10 54 30976 4097 6 -24 6 16 3 96 -16 0
sequence 14
phase cycling_model 240 9 256 -1 8 10 54 30848 1 0 0 7 8 3 0 2 129 1
phase cycling_model 32 9 256 -1 8 10 54 30848 1 0 0 7 8 3 0 -4 0
sequence 15
phase cycling_model 248 5 768 -1 2 176 53 30720 1 -50 0 -1 0 0 0 8 128 0
phase cycling_model 16 5 768 -1 2 176 53 30720 1 -50 0 -1 0 0 0 -8 0
sequence 16
phase cycling_model 112 2 768 -1 3 10 53 30784 1 0 0 -1 0 0 0 8 129 1
phase cycling_model 32 2 768 -1 3 10 53 30784 1 0 0 -1 0 0 0 -4 0

# Particle systems of 32 and 40 from actor 64 on the configurations at words 20 and 30, their slots playing
# bank 1; their second phases start no new particles. Word 40, the last of the record at word 30, is also
# the first of sequence 20's box, which has long ended when sequence 1 starts.
sequence 6
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 32 64 32 0 127 2 0 20 32 1 -3 8 20 30 1 1500 60 15 1 10000
phase block_particles_stop 32 64 32 0 127 2 0 20
sequence 1
phase block_particles_start 40 64 40 0 127 4 0 30 40 1 -8 20 20 30 1 3900 60 15 2 10000
phase block_particles_stop 32 64 40 0 127 4 0 30

# Box clouds of 40 at words 0 and 40: the first turning 24 a frame on its own rotation through the effect
# model transform, the second in the transformation in force.
sequence 5
# element rotation turn | free bank count first x_min x_range y_min y_range z_min z_range target shade
# shade_step depth texture sequence
phase box_cloud 204 0 8 24 0 1 40 20 -210 420 -210 420 0 80 129 1 8 80 15 0
# element rotation turn first count target shade_step
phase box_cloud_fade 16 0 8 24 20 40 0 8
sequence 20
phase box_cloud 100 40 -1 0 1 2 40 200 -310 40 -100 40 0 45 129 1 32 4 15 0
phase box_cloud_fade 4 40 -1 0 200 40 0 32
