# Land effect 33. Played without a land focus at a fixed screen position: five sprites, four particle
# systems bursting under the effect camera and a flash model drawn twice, under one map tint and sound 54;
# land 33, risen, goes on the cell and the sounds fade out before the finish, and then the world map is
# left. Each kind's parameters are listed in effects/wmap_effect_phases.h; a phase line is:
# phase KIND FRAMES PARAMETERS...
member wmap_land_effect_33
ranges actors 5-9 20-69 80-119 140-173 190-229
ranges motions 20-69 80-119 140-173 190-229

top timeline display_limit 0 reset_focus focus_at 0x006900A4

step event_active 1 overlay_hidden 1 sound 54 128 wait 15
step start 9 wait 35
step start 10 tint 0x703040 backdrop 10 wait 25
step start 1 start 7 wait 32
step forced_land -1 start 3 wait 54
step start 6 wait 69
step start 2 wait 18
step start 8 wait 43
step start 5 start 4 start 10 wait 100
step cell 0x121 fade_sounds 60 0 wait 90

# Sprites at the focus screen position, each fading out in a second phase.
sequence 1
# actor bank sequence target shade step texture ot
phase focus_sprite 160 5 5 0 128 0 4 44 8
# actor target step texture ot
phase focus_sprite_fade 1 5 0 128 44 8
sequence 2
phase focus_sprite 62 6 3 0 128 0 128 44 8
phase focus_sprite_fade 1 6 0 128 44 8
sequence 3
phase focus_sprite 188 7 2 0 129 1 128 46 12
phase focus_sprite_fade 1 7 0 128 46 12
sequence 4
phase focus_sprite 101 8 2 1 129 1 8 46 12
phase focus_sprite_fade 1 8 0 128 46 12
sequence 5
phase focus_sprite 102 9 2 2 128 0 4 44 8
phase focus_sprite_fade 64 9 0 2 44 8

# Particle systems on the parameter block's records at words 0, 10, 20 and 40.
sequence 6
# actors count peak initial step mode element intensity bank velocity_min velocity_range lifetime_min
# lifetime_range spawn_interval radial_step first_motion texture sequence radius
phase block_particles_start 100 20 50 255 1 8 0 0 65536 2 0 3 32 0 2 400 20 44 3 13000
# actors count peak initial step mode element
phase block_particles_stop 32 20 50 255 1 8 0 0
sequence 7
phase block_particles_start 40 80 40 255 1 2 0 10 65536 2 1 2 128 0 1 400 80 44 4 18000
phase block_particles_stop 128 80 40 255 1 2 0 10
sequence 8
phase block_particles_start 102 140 34 255 1 2 0 20 65536 4 0 0 128 0 3 1000 140 19 0 13000
phase block_particles_stop 128 140 34 255 1 2 0 20
sequence 9
phase block_particles_start 120 190 40 255 1 4 0 40 65536 2 1 3 64 0 3 -450 190 44 5 28000
phase block_particles_stop 64 190 40 255 1 4 0 40

# The flash model, fading by 2 a frame from 128; started twice.
sequence 10
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 64 0 0 0 4 53 30720 1 -2 0 0 128
