# Land effect 04. Under one map tint and sound 36: four sprites on the cell, four heads spiralling inwards
# with trails, a pair of counter-turning models, two flash models and a ring of 30 sprites circling at random
# speeds; the transition mesh is hidden for part of it. A timeline step records the land 69 frames before the
# finish, which only clears the busy flag. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_04
ranges actors 4-7 20-79 100-129
ranges motions 20-79 100-129

step event_active 1 tint 0x701040 backdrop 4 wait 20
step sound 36 128 start 3 wait 4
step start 5 wait 30
step start 7 backdrop 2 mesh_hidden 1 start 2 overlay_hidden 1 wait 1
step start 6 wait 3
step start 1 wait 24
step start 9 wait 30
step start 4 wait 60
step start 8 mesh_hidden 0 record_land wait 68

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 124 4 1 0 128 0 8 11 9

sequence 2
phase focus_sprite 124 6 1 1 129 1 2 11 10

sequence 3
phase focus_sprite 40 7 1 2 129 1 16 11 2

sequence 4
phase focus_sprite 61 5 0 0 128 0 8 28 8

# Four heads at 20, 35, 50 and 65 spiralling inwards from a quarter turn apart, each leaving copies behind it
# every second frame; the trail configuration is the one at the start of the parameter block.
sequence 5
# first count expire element | spawn_interval next_slot spawn_timer initial_angle radial_step angle_step
# shade_step target_shade depth texture | bank sequence head_target head_shade head_shade_step radius
# angle_spread
phase trails_start 40 20 60 0 0 2 1 2 0 3500 96 4 0 10 8 2 0 1 129 4 150000 1024

# Two copies of the load buffer's model turning apart (12 and -4 a frame), drawn at any fade.
sequence 6
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 84 0 4 12 0 5 -4 5 16 53 30720 1 8 129 2 0 0 1
phase spinning_models 32 0 4 12 0 5 -4 5 16 53 30720 1 -4 0 2 0 0

# Two flash models from packs 1 and 2, fading from 128 by 1 and by 2 a frame.
sequence 7
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 128 1 0 0 4 53 30720 1 -1 0 0 128

sequence 8
phase flash_model 64 2 1 1 4 53 30720 1 -2 0 0 128

# A ring of 30 sprites fading in and circling at random speeds, then fading out.
sequence 9
# first count texture ot | bank sequence target shade shade_step radius_scale z_step z_divisor speed_min
# speed_range
phase orbit_ring 64 100 30 8 4 2 2 129 1 1 140 140 30 40 100
# first count texture ot | target shade_step
phase orbit_ring_fade 64 100 30 8 4 0 2
