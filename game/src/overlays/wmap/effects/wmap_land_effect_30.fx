# Land effect 30. Under one map tint and sound 30: seven sprites on the cell, two flash models, two flat
# radial bursts, falling particles, and two fans of twelve that fly outwards on arcs leaving fading copies
# (the second fan turning as it flies). Each kind's parameters are listed in effects/wmap_effect_phases.h;
# a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_30
ranges actors 4-10 15-74 84-91 120-179 200-239
ranges motions 15-74 84-91 120-179 200-239

step tint 0x122840 backdrop 4 sound 30 128 start 1 start 3 wait 8
step start 6 wait 4
step start 7 overlay_hidden 1 wait 4
step start 8 wait 4
step start 9 wait 36
step start 4 start 12 start 14 wait 56
step start 13 wait 10
step start 10 wait 16
step start 2 wait 48
step start 5 wait 2
step start 11 wait 40

# Sprites on the cell; the last four fade out in a short second phase.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 60 4 0 0 128 0 8 19 20

sequence 2
phase focus_sprite 93 5 2 0 128 128 8 24 51

sequence 5
phase focus_sprite 44 6 2 1 128 128 8 24 34

sequence 6
phase focus_sprite 48 7 1 0 129 1 2 8 10
# actor target step texture ot
phase focus_sprite_fade 8 7 0 2 8 10

sequence 7
phase focus_sprite 32 8 5 0 129 1 8 8 10
phase focus_sprite_fade 8 8 0 8 8 10

sequence 8
phase focus_sprite 28 9 5 1 129 1 8 8 10
phase focus_sprite_fade 8 9 0 8 8 10

sequence 9
phase focus_sprite 24 10 5 2 129 1 8 8 10
phase focus_sprite_fade 8 10 0 8 8 10

# Flash models from the load buffer and from pack 1, both on rotation and fade a (they never overlap),
# fading from 128 by 5 (to 28 when it ends) and by 2.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 20 0 0 0 4 53 30720 1 -5 0 0 128

sequence 4
phase flash_model 64 1 0 0 4 53 30720 1 -2 0 0 128

# Flat radial bursts from records 19 and 84: they swell by one on odd frames, then die down by one every
# fourth frame while their shade falls by 1.
sequence 10
# first end frame depth velocity_base velocity_divisor lifetime_base sequence | grow_mask bank shade
phase flat_burst_start 50 19 69 19 32 4048 4 32 1 1 4 127
# first end frame depth velocity_base velocity_divisor lifetime_base sequence | fall_mask shade_step
phase flat_burst_fade 32 19 69 19 32 4048 4 32 1 3 1

sequence 11
phase flat_burst_start 2 84 92 19 32 4096 32 8 2 1 4 127
phase flat_burst_fade 24 84 92 19 32 4096 32 8 2 3 1

# Falling particles over the cell: spawning, then only those in flight.
sequence 13
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 200 240 2 -1 18 4 360 19 -50 100 -50 100 180 129 129 8 0 3 3 2
phase falling 24 200 240 2 -1 18 4 360 19 -50 100 -50 100 180 129 129 8 0
phase falling_stop 24 200 240 2 -1 18 4 360 19 -50 100 -50 100 180 129 129 8 0

# Two fans of twelve leaders 341 apart flying out on the mode-3 arc, each leaving four fading copies: the
# first on the particle settings (element -1), its leaders playing sequence 0, 1 or 2 at random; the second
# on the configuration at element 30, starting a little further round and turning as it flies.
sequence 12
# first count spacing element bank sequence sequence_random target shade shade_step angle angle_spread
# lifetime radius_step turn apex arc_peak arc_divisor peak initial step mode texture system_sequence
phase fan 60 120 60 5 -1 3 0 3 129 8 2 0 341 60 5000 0 60 4 5000 128 128 8 3 19 0

sequence 14
phase fan 60 15 60 5 30 4 0 0 129 8 2 256 341 60 5000 128 60 4 5000 128 128 8 3 19 0
