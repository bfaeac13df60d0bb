# Land effect 27. Under one map tint and sound 46: five particle systems on five configurations of the
# parameter block at once, two flash models, a stack of three spinning models whose image follows the model
# frame table, and four sprites on the cell; the transition mesh is hidden for part of it. Each kind's
# parameters are listed in effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_27
ranges actors 4-6 8 20-83 100-119 144-199
ranges motions 20-83 100-119 140-199

step event_active 1 sound 46 128 wait 4
step start 6 wait 15
step start 9 wait 12
step start 3 tint 0x651035 backdrop 4 wait 2
step mesh_hidden 1 wait 20
step start 8 start 5 wait 40
step start 7 overlay_hidden 1 start 1 wait 30
step start 12 wait 56
step start 4 wait 2
step start 2 mesh_hidden 0 wait 64
step start 11 start 10 wait 172

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 36 4 1 1 129 1 8 21 2

sequence 2
phase focus_sprite 238 5 0 1 128 0 2 18 5

sequence 7
phase focus_sprite 128 6 1 0 129 1 4 21 5
# actor target step texture ot
phase focus_sprite_fade 128 6 0 4 21 5

sequence 12
phase focus_sprite 90 8 0 0 129 1 2 30 3

# Flash models from the load buffer and from pack 1, fading from 128 by 4 a frame.
sequence 3
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 32 0 0 0 4 53 30720 1 -4 0 0 128

sequence 4
phase flash_model 32 1 1 1 4 53 30720 1 -4 0 0 128

# Packs 2, 3 and 4 one above the other (10, 40 and 70 up), turning with rotations c, b and c; their image
# is the model frame table (frames 0) at the counter that g_wmap_particle_velocity_min holds (setting 0),
# which counts 0 to 5. Rotation b keeps what it held; c turns by 340 and b by 10 a frame. The fade rises
# from 1 by 2 up to 129, then falls by 4.
sequence 5
# fade ot tpage clut blend fade_step limit frames cycle counter start_fade start_rotation | (table rotation
# y_offset turn)...
phase model_stack 96 2 10 54 30912 4097 2 129 0 6 0 1 2  2 2 -10 340  3 1 -40 10  4 2 -70 0
phase model_stack 32 2 10 54 30912 4097 -4 0 0 6 0 65536 2  2 2 -10 340  3 1 -40 10  4 2 -70 0

# Five systems on the configurations at elements 0, 10, 20, 30 and 40, whose boundary words the records
# share; each stops spawning for its second phase. Only sequence 6 sets the intensity.
sequence 8
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 80 20 40 255 1 8 0 0 65536 2 1 4 32 0 2 0 20 8 0 12000
phase block_particles_stop 32 20 40 255 1 8 0 0

sequence 9
phase block_particles_start 56 60 24 255 1 2 0 10 65536 2 0 0 128 0 2 100 60 8 1 24000
phase block_particles_stop 128 60 24 255 1 2 0 10

sequence 10
phase block_particles_start 20 100 20 255 1 8 0 20 65536 2 1 1 32 0 1 1000 100 8 2 28000
phase block_particles_stop 32 100 20 255 1 8 0 20

sequence 6
phase block_particles_start 80 144 40 255 1 8 0 30 40 2 1 4 32 0 2 0 140 8 3 8000
phase block_particles_stop 32 144 40 255 1 8 0 30

sequence 11
phase block_particles_start 20 180 20 255 1 8 0 40 65536 1 1 4 32 0 1 1000 180 21 2 8000
phase block_particles_stop 32 180 20 255 1 8 0 40
