# Land effect 19. Under three map tints and sound 43, the backdrop at 8, then 1, then 8 again: three sprites
# on the cell, two flash models, two turning models that fade in and out, four groups of falling sprites
# (10, 60, 60 and 20) and a particle system of 12 that plays twice; the transition mesh is hidden for part
# of it. Each kind's parameters are listed in effects/wmap_effect_phases.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_19
ranges actors 4-6 10-31 80-139 150-229
ranges motions 10-31 80-139 150-229

step event_active 1 tint 0x702540 backdrop 8 sound 43 128 start 7 wait 32
step start 3 mesh_hidden 1 overlay_hidden 1 start 1 backdrop 1 tint 0x201010 wait 10
step start 5 wait 30
step start 6 wait 12
step start 10 start 11 wait 68
step start 4 wait 2
step mesh_hidden 0 tint 0x504060 backdrop 8 wait 30
step start 9 wait 16
step start 8 start 2 wait 100
step start 12 wait 4
step start 8 wait 124

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 128 4 1 1 129 1 8 25 8

sequence 2
phase focus_sprite 136 5 0 0 128 0 4 31 8

sequence 12
phase focus_sprite 130 6 4 0 128 128 0 31 7

# Flash models from the load buffer and from pack 1, fading from 128 by 2 and by 1 a frame.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

sequence 4
phase flash_model 128 1 1 1 4 53 30720 1 -1 0 0 128

# Pack 2's model twice, turning through the map camera 10 below the cell at its own depths, drawn on every
# frame and left loaded (no matrix saved): fading in from 1 by 4 and by 8 up to 129, then out by 2.
sequence 5
# table rotation fade ot tpage clut blend fade_step limit flags x_offset y_offset turn | start_fade start_depth
phase turning_model 64 2 2 2 10 54 30848 4097 4 129 78 0 10 22 1 0
phase turning_model 64 2 2 2 10 54 30848 4097 -2 0 78 0 10 22

sequence 6
phase turning_model 20 2 3 3 10 54 30912 4097 8 129 78 0 10 22 1 0
phase turning_model 64 2 3 3 10 54 30912 4097 -2 0 78 0 10 22

# Four falling groups: spawning, then only the timer set, then only those in flight.
sequence 7
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
phase falling_start 16 10 20 6 -1 -1 -6 0 25 -50 100 -50 100 1 127 127 0 0 1 0 6
phase falling 60 10 20 6 -1 -1 -6 0 25 -50 100 -50 100 1 127 127 0 0
phase falling_stop 20 10 20 6 -1 -1 -6 0 25 -50 100 -50 100 1 127 127 0 0

# Sequence 9's sprites play sequence 2, 3 or 4 at random (rand % 3 + 2).
sequence 9
# ... | bank sequence spawn_timer spawn_count sequence_random
phase falling_start 16 80 140 2 -1 20 4 360 25 -50 100 -50 100 180 129 129 8 1 1 2 2 1 3
phase falling 24 80 140 2 -1 20 4 360 25 -50 100 -50 100 180 129 129 8 1
phase falling_stop 24 80 140 2 -1 20 4 360 25 -50 100 -50 100 180 129 129 8 1

# Sequence 10's sprites play sequence 0 on even and 1 on odd records.
sequence 10
# ... | bank sequence spawn_timer spawn_count sequence_random sequence_alternate
phase falling_start 16 150 210 1 -1 -1 -3 0 8 -180 400 -160 400 1 1 129 4 2 2 0 1 12 0 2
phase falling 48 150 210 1 -1 -1 -3 0 8 -180 400 -160 400 1 1 129 4 2
phase falling_stop 160 150 210 1 -1 -1 -3 0 8 -180 400 -160 400 1 1 129 4 2

sequence 11
# ... | bank sequence spawn_timer spawn_count
phase falling_start 16 210 230 2 -1 -1 -8 40 8 -180 360 -180 360 1 1 129 4 3 3 0 2 8
phase falling 40 210 230 2 -1 -1 -8 40 8 -180 360 -180 360 1 1 129 4 3
phase falling_stop 160 210 230 2 -1 -1 -8 40 8 -180 360 -180 360 1 1 129 4 3

# A system of 12 from actor 20 on the configuration at the start of the parameter block, stopping spawning
# for its last 32 frames; the intensity is left as it is. The timeline starts it twice.
sequence 8
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 24 20 12 255 1 8 0 0 65536 3 0 0 32 0 2 900 20 8 1 13000
phase block_particles_stop 32 20 12 255 1 8 0 0
