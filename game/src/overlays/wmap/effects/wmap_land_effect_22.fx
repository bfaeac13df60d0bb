# Land effect 22. Played without a land focus at a fixed screen position: three map tints and sound 44,
# particle systems through the effect camera, the land grid shaking, three models fading out one after the
# other, three turning models, four sprites and a last particle system; then the world map is left. Its
# finish puts land 16, risen, on the cell whatever the placed artifact is. Each kind's parameters are listed
# in effects/wmap_effect_phases.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_22
ranges actors 5-8 24-69 104-153
ranges motions 20-65 100-149

top timeline forced_land 23 focus_at 0x006900A4
finish cell 0x110

step event_active 1 tint 0x601040 backdrop 8 sound 44 128 wait 15
step start 13 wait 20
step start 6 start 12 wait 120
step start 2 mesh_hidden 1 tint 0x351040 backdrop 3 wait 2
step start 10 start 7 start 1 display_limit 0 forced_land -1 wait 15
step start 9 wait 45
step start 11 wait 120
step start 3 mesh_hidden 0 tint 0x601550 backdrop 8 start 14 wait 136
step start 4 start 5 wait 5
step start 8 wait 132

# Sprites at the focus screen position.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 345 5 1 0 127 127 0 22 11
sequence 5
phase focus_sprite 140 6 2 0 128 0 16 22 10
sequence 7
phase focus_sprite 190 7 3 1 127 127 0 8 8
sequence 8
phase focus_sprite 16 8 3 0 0 129 8 8 8

# Models falling away under the effect camera, fading by 2 a frame from 128.
sequence 2
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128
sequence 3
phase flash_model 64 1 1 1 4 53 30720 1 -2 0 0 128
sequence 4
phase flash_model 64 1 2 2 4 53 30720 1 -2 0 0 128

# The map shake on the texture_index setting: climbing by 4 to 128, then falling by 1 a frame.
sequence 6
# amplitude start step limit
phase shake 250 7 0 4 128
phase shake 64 7 65536 -1 0
end shake_stop

# Turning models through the map camera, stepping through their four images, fading in and then out.
sequence 9
# table flags rotation fade ot tpage clut blend x_offset y_offset counter counter_step mask turn fade_step
# fade_limit start_fade
phase cycling_model 124 4 8 5 4 10 53 30720 4097 0 20 1 16 3 56 2 129 1
phase cycling_model 64 4 8 5 4 10 53 30720 4097 0 20 1 16 3 56 -2 0
sequence 10
phase cycling_model 96 3 8 6 10 4 54 30912 4097 0 0 6 16 3 30 8 97 1
phase cycling_model 16 3 8 6 10 4 54 30912 4097 0 0 6 16 3 30 -8 0
sequence 11
phase cycling_model 108 3 8 3 3 4 54 30976 4097 0 0 5 16 3 20 2 97 1
phase cycling_model 32 3 8 3 3 4 54 30976 4097 0 0 5 16 3 20 -4 0

# Particle systems on the parameter block's records at words 10, 20 and 30; the first leaves the lifetimes
# as the block holds them.
sequence 12
# actors count peak initial step mode element intensity bank | field value...
phase block_particles_write 276 24 46 1 255 4 0 10 46 0 0 0 1 0 4 6 5 400 6 20 7 21 8 0 9 12000
# actors count peak initial step mode element
phase block_particles_stop 64 24 46 1 255 4 0 10
sequence 13
# actors count peak initial step mode element intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 80 104 40 255 1 8 0 20 65536 0 1 4 32 0 2 0 100 21 2 500
phase block_particles_stop 32 104 40 255 1 8 0 20
sequence 14
phase block_particles_start 80 144 10 255 1 8 0 30 65536 0 1 5 32 0 8 0 140 21 1 500
phase block_particles_stop 32 144 10 255 1 8 0 30
