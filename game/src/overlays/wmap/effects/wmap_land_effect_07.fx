# Land effect 07. Under one map tint and sound 29: a pair of counter-turning models whose images follow the
# cosine wave, two short flash models, two sprites on the cell, four pairs of sprites placed around the cell
# one after another, a particle spray whose shade follows the wave and a flat radial burst that swells and
# dies down. Each kind's parameters are listed in effects/wmap_effect_phases.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_07
ranges actors 4-13 104-115 204-209
ranges motions 100-111 204-209

step event_active 1 tint 0x803030 backdrop 4 sound 29 128 start 2 start 1 wait 8
step start 4 wait 8
step start 6 wait 20
step overlay_hidden 1 start 7 wait 20
step start 8 wait 20
step start 9 wait 40
step start 3 wait 1
step start 5 wait 18
step start 11 wait 16
step start 10 wait 99

# Two copies of the load buffer's models on the cosine wave, the phases growing by 8 and by 4 a frame.
sequence 1
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 128 0 4 20 0 5 48 5 4 53 30720 0 1 128 18 8 4 1
phase spinning_models 64 0 4 20 0 5 48 5 4 53 30720 0 -2 0 18 8 4

# Two short flash models from packs 1 and 2, fading from 128 by 8 a frame.
sequence 2
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 16 1 0 0 4 53 30720 1 -8 0 0 128

sequence 3
phase flash_model 16 2 1 1 4 53 30720 1 -8 0 0 128

# Sprites on the cell.
sequence 4
# actor bank sequence target shade step texture ot
phase focus_sprite 112 4 0 0 128 0 8 19 2

sequence 5
phase focus_sprite 136 5 2 0 128 0 8 23 112

# Pairs of sprites around the cell, the second of each a copy of the first playing sequence 3.
sequence 6
# first second bank sequence second_sequence target shade shade_step dx dy texture ot
phase focus_sprite_pair 104 6 7 1 2 3 129 1 8 -10 -10 19 1

sequence 7
phase focus_sprite_pair 84 8 9 1 2 3 129 1 8 2 -28 19 1

sequence 8
phase focus_sprite_pair 64 10 11 1 2 3 129 1 8 20 -15 19 1

sequence 9
phase focus_sprite_pair 44 12 13 1 2 3 129 1 8 8 -22 19 1

# A spray on the particle settings from actor and slot 104, its peak and initial shade the wave phase
# (fade 11), which starts at 127 and which sequence 1 goes on moving. Once spawning stops, a frame on which
# the wave phase is 0 runs no spray.
sequence 10
# actors count peak initial step mode fade | intensity bank | (setting value) pairs: velocity_min 4,
# velocity_range 4, lifetime_min 16, lifetime_range 0, spawn_interval 2, radial_step 1500, first_motion 100,
# texture_index 19, sequence 1, radius 0x938801F4 (a packed base and range)
phase particles_start 24 104 12 65537 127 0 0 11 12 1 0 4 1 4 2 16 3 0 4 2 5 1500 6 100 7 19 8 1 9 0x938801F4
# actors count peak initial step mode fade | flags
phase particles_stop 48 104 12 65537 127 0 0 11 32

# A flat radial burst from actor 204: it swells by one on odd frames, then dies down by one every fourth
# frame while its shade falls by 2.
sequence 11
# first end frame depth velocity_base velocity_divisor lifetime_base sequence | grow_mask bank shade
phase flat_burst_start 32 204 210 19 32 1616 8 96 0 1 1 127
# first end frame depth velocity_base velocity_divisor lifetime_base sequence | fall_mask shade_step
phase flat_burst_fade 64 204 210 19 32 1616 8 96 0 3 2
