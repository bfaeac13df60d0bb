# Land effect 17. Under one map tint and sound 35: two flash models, two sprites on the cell, four bursts of
# the particle system started live (three sprites each in two, 20 and 30 in the others), eight sprites
# spiralling inwards and 24 that bounce about inside a box. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_17
ranges actors 4 5 20-69 80-87 100-123
ranges motions 20-69 80-87

step busy 1 event_active 1 sound 35 128 start 3 wait 4
step start 9 start 8 tint 0x103056 backdrop 4 wait 8
step start 1 wait 2
step overlay_hidden 1 wait 12
step start 7 wait 2
step start 10 wait 50
step start 4 wait 2
step start 2 wait 122
step start 5 wait 16
step start 6 wait 104

# Sprites on the cell: one at full brightness, one fading in.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 72 4 0 0 128 128 0 27 30

sequence 2
phase focus_sprite 245 5 1 0 128 0 8 26 30

# Flash models from the load buffer and from pack 1, fading from 128 by 4 and by 1 a frame; sequence 4 runs
# on after the finish with nothing left to draw.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -4 0 0 128

sequence 4
phase flash_model 256 1 1 1 4 53 30720 1 -1 0 0 128

# Bursts on the configurations 40 and 80 bytes into the parameter block (elements 10 and 20), their
# particles started live and fading from 127: sequences 5 and 6 three a third of a turn apart, sequences 8
# and 9 at random angles. Sequences 6 and 8, and 5 and 9, share their records and their configuration.
sequence 5
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius | sequence target shade
# shade_step lifetime z radius angle angle_spread
phase block_particles_spread_start 32 20 3 0 127 2 0 20 3 0 20 20 128 0 -1 1000 20 15 1 12000 1 0 127 2 128 0 12000 0 1365

sequence 6
phase block_particles_spread_start 64 50 3 0 127 2 0 10 3 0 4 4 128 0 -1 100 50 15 2 12000 2 0 127 2 128 0 12000 0 1365

sequence 8
phase block_particles_spread_start 64 50 20 0 127 2 0 10 20 2 64 20 128 0 -1 2000 50 8 1 10 1 0 127 2 128 0 10 0 65538

sequence 9
phase block_particles_spread_start 64 20 30 0 127 4 0 20 30 2 192 16 128 0 -1 4000 20 8 2 10 2 0 127 4 128 0 10 0 65538

# Eight sprites an eighth of a turn apart spiralling inwards, then fading out.
sequence 7
# first end frame z_step depth | intensity bank sequence target shade shade_step angle angle_spread velocity
# radius lifetime z turn
phase spiral_start 42 80 88 8 0 28 8 2 2 129 1 8 0xA000 0x200 -4000 480000 9999 0 144
# first end frame z_step depth | target shade_step
phase spiral_fade 16 80 88 8 0 28 0 8

# 24 sprites bouncing about a box, their points an array of 125 at byte 0x8000 of the load buffer (the box
# last, from -100, -100, -150 to 300, 300, 300): positions -100..99 across and -150..-1 deep, speeds
# -20..43. They fade in, then down to 1.
sequence 10
# first end offset frame depth | bank sequences target shade shade_step x_range x_min y_range y_min z_range
# z_min speed_shift speed_min low_x low_y low_z high_x high_y high_z
phase bouncing_start 112 100 124 0x8000 8 10 2 3 129 1 4 200 -100 200 -100 150 -150 9 -20 -100 -100 -150 300 300 300
# first end offset frame depth | target shade_step
phase bouncing_fade 64 100 124 0x8000 8 10 1 4
