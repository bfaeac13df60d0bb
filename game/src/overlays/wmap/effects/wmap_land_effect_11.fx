# Land effect 11. Under one map tint and sound 32, the backdrop lowered to 4: four sprites on the cell, two
# particle systems (a wide one of up to 70 and a small one of 10), two flash models and two different models
# spinning in opposite directions while they fade in and out. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_11
ranges actors 4 5 6 8 24-93 104-113
ranges motions 20-89 100-109

step event_active 1 sound 32 128 start 3 wait 8
step start 4 wait 30
step start 6 tint 0x801045 backdrop 4 start 1 wait 2
step overlay_hidden 1 start 8 wait 60
step start 7 start 5 wait 2
step start 2 start 9 wait 191

# Sprites on the cell; sequence 9's still fades out after the finish.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 64 4 0 3 128 0 8 13 30

sequence 2
phase focus_sprite 192 5 1 0 129 1 2 24 10

sequence 4
phase focus_sprite 98 6 0 2 129 1 2 13 3

sequence 9
phase focus_sprite 191 8 1 1 129 129 2 24 9
# actor target step texture ot
phase focus_sprite_fade 8 8 0 16 24 9

# Two systems on the configurations at elements 0 and 10 of the parameter block; their motions lie 4
# records before their actors.
sequence 3
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 141 24 70 0 127 2 0 0 70 0 2 8 64 2 2 400 20 13 1 1000
phase block_particles_stop 64 24 70 0 127 2 0 0

sequence 5
phase block_particles_start 41 104 10 0 127 2 0 10 10 0 1 6 144 2 3 96 100 13 0 12000
phase block_particles_stop 32 104 10 0 127 2 0 10

# Two flash models: the load buffer's fading by 5 (drawn on 26 frames of its 40), pack 1's by 2.
sequence 6
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 40 0 0 0 4 53 30720 1 -5 0 0 128

sequence 7
phase flash_model 64 1 1 1 4 53 30720 1 -2 0 0 128

# Packs 2 and 3 spinning apart (24 and -16 a frame) at any fade: up to 129, then down by 2 without a floor.
sequence 8
# table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
# wave_b | start_fade
phase spinning_models 128 2 4 24 3 5 -16 2 4 54 30976 1 2 129 2 0 0 1
phase spinning_models 64 2 4 24 3 5 -16 2 4 54 30976 1 -2 -2147483648 2 0 0
