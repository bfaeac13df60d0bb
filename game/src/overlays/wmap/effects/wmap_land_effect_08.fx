# Land effect 08. Under three map tints and sound 42, the backdrop going from 9 to 4 and then 8: four sprites
# on the cell in turn, a ring of thirty sprites that circle and fade, two flash models, a pair of copies of
# one model spinning apart while they fade in and out, falling particles and a burst of ten particles; the
# transition mesh is hidden for part of it. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_08
ranges actors 4 5 6 100-107 150-179 204-213
ranges motions 100-107 150-179 200-209

step event_active 1 tint 0x701040 backdrop 9 sound 42 128 start 7 wait 20
step start 8 wait 20
step start 3 wait 2
step tint 0x561030 start 1 mesh_hidden 1 backdrop 4 overlay_hidden 1 wait 20
step start 5 wait 20
step start 6 wait 40
step start 9 wait 20
step start 4 wait 2
step backdrop 8 tint 0x562056 mesh_hidden 0 wait 2
step start 2 wait 96
step start 10 wait 52

# Sprites on the cell; sequences 7 and 10 share actor 6, long apart.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 96 4 0 2 129 129 8 15 2
# actor target step texture ot
phase focus_sprite_fade 16 4 0 8 15 2

sequence 2
phase focus_sprite 150 5 1 0 128 128 8 23 8

sequence 7
phase focus_sprite 40 6 2 1 129 1 8 8 2
phase focus_sprite_fade 16 6 2 8 8 2

sequence 10
phase focus_sprite 36 6 0 3 129 129 1 15 2

# Two flash models, from the load buffer (by 2 a frame) and from pack 1 (by 1).
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

sequence 4
phase flash_model 128 1 1 1 4 53 30720 1 -1 0 0 128

# Two copies of pack 2's model spinning apart (32 and 12 a frame), drawn at any fade, up to 64 and down.
sequence 5
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 64 2 4 32 2 5 12 5 16 54 30848 1 2 64 2 0 0 1
phase spinning_models 32 2 4 32 2 5 12 5 16 54 30848 1 -4 0 2 0 0

# Falling particles: spawning, then only those in flight.
sequence 6
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 100 108 4 -1 -1 -4 0 8 -110 240 -110 240 1 127 1 4 0 2 0 4
phase falling 32 100 108 4 -1 -1 -4 0 8 -110 240 -110 240 1 127 1 4 0
phase falling_stop 16 100 108 4 -1 -1 -4 0 8 -110 240 -110 240 1 127 1 4 0

# Thirty stars circling at random speeds, fading in and then out.
sequence 8
# first count texture ot | bank sequence target shade shade_step radius_scale z_step z_divisor speed_min
# speed_range
phase orbit_ring 64 150 30 15 4 0 1 129 1 2 120 4 1 40 80
# first count texture ot | target shade_step
phase orbit_ring_fade 32 150 30 15 4 0 4

# A burst of ten from the configuration at element 10 of the parameter block.
sequence 9
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 20 204 10 0 127 2 0 10 10 0 1 4 512 2 2 96 200 15 0 12000
phase block_particles_stop 64 204 10 0 127 2 0 10
