# Land effect 21. Under one map tint and sound 34: three sprites on or near the cell that change their
# animation as they go, two flash models, a point spiralling outward that leaves a trail of copies of its
# sprite, and two particle bursts of 24 and 12. The top level keeps the focused cell's screen position in
# sprite position a, where two of the sprites are drawn, before it starts the timeline; the spiral moves
# that position while it runs. Each kind's parameters are listed in effects/wmap_effect_phases.h; a phase
# line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_21
ranges actors 4-6 20-47 60-249
ranges motions 20-43 60-249

top timeline copy_focus 1
step sound 34 128 backdrop 4 tint 0x304010 wait 8
step start 3 wait 4
step overlay_hidden 1 start 1 wait 52
step start 6 wait 56
step start 5 start 8 wait 104
step start 4 wait 60
step start 7 start 2 wait 139

# Sprites at sprite position a (screen position 1) and on the cell, changing their sequences, then fading.
sequence 1
# actor bank sequence target shade step texture ot | gain at
phase focus_sprite 20 4 0 0 129 1 8 15 9 0 1
# actor sequence texture ot | gain at
phase focus_sprite_sequence 32 4 1 15 9 0 1
phase focus_sprite_sequence 140 4 2 15 9 0 1
# actor target step texture ot | gain at
phase focus_sprite_fade 16 4 0 8 15 9 0 1

sequence 2
phase focus_sprite 140 5 1 0 128 0 8 24 30

sequence 6
phase focus_sprite 16 6 0 3 129 1 2 15 2 0 1
phase focus_sprite_sequence 140 6 4 15 2 0 1
phase focus_sprite_fade 16 6 0 8 15 2 0 1

# Flash models from the load buffer and from pack 1, fading from 128 by 5 and by 2 a frame.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 40 0 0 0 4 53 30720 1 -5 0 0 128

sequence 4
phase flash_model 128 1 1 1 4 53 30720 1 -2 0 0 128

# The spiral head at record 60, kept in sprite position a, leaves a copy every second frame in 61 upwards
# (none past 249); the copies then stay, and fade out in the last phase.
sequence 5
# head last bank sequence target shade shade_step radius_step angle_step copy_every texture ot at
phase spiral_copies_start 112 60 249 2 0 129 129 8 1500 192 2 8 10 1
# head last texture ot | target shade_step
phase spiral_copies 40 60 249 8 10
phase spiral_copies 64 60 249 8 10 0 2

# Sequence 7: a burst of 24 from actor 24 on the configuration at element 30, stopping spawning after 48
# frames. Sequence 8: 12 started live a twelfth of a turn (341) apart on the configuration at element 20.
sequence 7
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 48 24 24 0 127 2 0 30 24 0 1 1 20 30 2 1500 20 15 5 10000
phase block_particles_stop 32 24 24 0 127 2 0 30

sequence 8
# ... | sequence target shade shade_step lifetime z radius angle angle_spread
phase block_particles_spread_start 32 20 12 0 127 2 0 20 12 2 128 1 128 0 -1 1500 20 8 1 10 1 0 127 2 128 0 10 0 341
