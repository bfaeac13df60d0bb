# Land effect 16. Under one map tint and sound 39: six sprites on and above the cell fading in and out, two
# flash models, four trail heads spiralling out of the cell with their copies, an animated model that turns
# and fades in and out, and a particle system of up to 40 sprites. Each kind's parameters are listed in
# effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_16
ranges actors 4-6 9-11 20-79 204-243
ranges motions 20-79 200-239

step event_active 1 tint 0x701040 backdrop 4 wait 30
step sound 39 128 start 1 wait 16
step start 6 wait 2
step overlay_hidden 1 wait 40
step start 4 wait 4
step start 9 wait 20
step start 10 wait 30
step start 2 start 8 wait 8
step start 11 wait 15
step start 3 wait 128
step start 5 start 7 wait 128

# Sprites on the cell.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 64 4 1 0 129 1 16 19 2

sequence 2
phase focus_sprite 100 9 1 1 129 1 2 19 2
# actor target step texture ot
phase focus_sprite_fade 64 9 0 2 19 2

sequence 3
phase focus_sprite 129 5 0 0 128 0 1 24 8

sequence 7
phase focus_sprite 129 6 0 1 128 128 1 24 8

sequence 9
phase focus_sprite 60 10 2 0 129 1 4 19 2

# The sprite 56 pixels above the cell, at sprite position b (screen position 2), which its setup places.
sequence 10
# actor bank sequence target shade step texture ot | gain at dx dy
phase focus_sprite 128 11 2 1 129 1 32 19 2 0 2 0 -56
# actor target step texture ot | gain at
phase focus_sprite_fade 64 11 0 2 19 2 0 2

# Flash models from the load buffer and from pack 1, fading from 128 by 2 a frame.
sequence 4
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128

sequence 5
phase flash_model 64 1 1 1 4 53 30720 1 -2 0 0 128

# Four heads at 20, 35, 50 and 65 a quarter turn apart, spiralling out from the cell and leaving copies that
# brighten away; the trail configuration is the one at the start of the parameter block. Then the heads
# stand still, copy no more and fade out with their trails.
sequence 6
# first count expire element | spawn_interval next_slot spawn_timer initial_angle radial_step angle_step
# shade_step target_shade depth texture | bank sequence head_target head_shade head_shade_step radius
# angle_spread
phase trails_start 48 20 60 1 0 1 1 1 0 1000 96 8 255 10 19 1 0 128 128 2 0 1024
# first count expire element | head_target head_shade_step
phase trails_stop 16 20 60 1 0 0 8

# Pack 2's model turning through the map camera, its image stepping through 8 with the counter that
# g_wmap_particle_velocity_range holds (setting 1): fading in from 0 to 129 by 2, then out by 2.
sequence 8
# fade ot tpage clut blend fade_step limit frames cycle counter start_fade start_rotation | (table rotation
# y_offset turn)...
phase model_stack 100 2 4 53 30720 4097 2 129 -1 8 1 0 2  2 2 0 16
phase model_stack 64 2 4 53 30720 4097 -2 0 -1 8 1 65536 2  2 2 0 16

# A system of up to 40 from actor 204 on the configuration at element 30, stopping spawning for its last 32.
sequence 11
# actors count peak initial step mode element | intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 80 204 40 255 1 8 0 30 40 1 -1 -4 32 0 2 0 200 19 2 500
phase block_particles_stop 32 204 40 255 1 8 0 30
