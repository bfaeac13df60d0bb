# Land effect 10. Sound 38, two map tints and backdrop levels 4 and 15: four sprites on the cell, two
# particle systems, two flash models, a pair of models whose image follows the cosine wave, a ring of 24
# sprites spiralling inwards and a shower of sparks falling with light trails. Shared kinds are listed in
# effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_10.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_10
ranges actors 4 5 6 8 20-39 44-53 60-83 100-149
ranges motions 20-39 40-49 60-83 100-149

step event_active 1 sound 38 128 start 2 wait 32
step start 5 wait 2
step start 4 wait 40
step start 7 tint 0x602030 backdrop 4 start 1 wait 8
step overlay_hidden 1 start 11 wait 60
step start 9 wait 50
step start 10 start 3 wait 40
step start 8 wait 2
step start 6 wait 160
step tint 0x808080 backdrop 15 wait 26

# Sprites on the cell, fading in (and out).
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 40 4 0 0 129 1 8 19 30

sequence 2
phase focus_sprite 96 8 0 1 129 1 2 19 2
# actor target step texture ot
phase focus_sprite_fade 32 8 0 4 19 2

sequence 3
phase focus_sprite 160 5 1 0 129 1 16 23 10
phase focus_sprite_fade 16 5 0 8 23 10

sequence 6
phase focus_sprite 188 6 1 1 128 0 8 23 10

# Two systems on the configurations at words 10 and 20 of the parameter block; neither spawns in its second
# phase.
sequence 4
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 40 44 10 0 127 2 0 10 10 0 1 4 144 1 2 6 40 29 2 12000
phase block_particles_stop 32 44 10 0 127 2 0 10

sequence 5
phase block_particles_start 40 20 20 0 127 1 0 20 20 0 0 0 128 0 2 1000 20 29 3 13000
phase block_particles_stop 32 20 20 0 127 1 0 20

# Flash models, fading from 128 by 2 a frame: the load buffer's, and pack 1's, whose sequence runs on for
# 64 frames after it has faded.
sequence 7
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

sequence 8
phase flash_model 128 1 1 1 4 53 30720 1 -2 0 0 128

# Pack 2's models e and f, turning apart, each showing the image of its own phase of the wave (phases
# stepping by 6 and 3), drawn at any fade: up to 128 by 1 a frame, then down by 2.
sequence 9
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags (draw at
# zero, wave frames) wave_a wave_b | start_fade
phase spinning_models 128 2 4 -20 2 5 48 5 8 53 30720 0 1 128 18 6 3 1
phase spinning_models 64 2 4 -20 2 5 48 5 8 53 30720 0 -2 0 18 6 3

# 24 sprites from 60 spiralling inwards from bank 2, one started a frame; the sequence ends once all are gone.
sequence 10
# first count bank texture ot
phase land_effect_10_spiral 65535 60 24 2 19 10

# The shower: sparks 100-149 with bank 2, their particles where model pack 3 points, the configuration at
# word 30; texture page 37 at entry 2 after each frame.
sequence 11
# first end pack element page depth bank | (field value) pairs: period 1, ot_index 2, spread_base -1000,
# spread_range 6000, start_z 5000, trail_length 5, velocity -100 0 -300, fade_frames 8, sprite_id 19,
# sprite sequence 3
phase land_effect_10_sparks_start 200 100 150 3 30 37 2 2 0 1 1 2 2 -1000 3 6000 4 5000 5 5 6 -100 7 0 8 -300 9 8 10 19 11 3
