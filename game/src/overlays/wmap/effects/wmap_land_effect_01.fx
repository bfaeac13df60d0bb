# Land effect 01. Under one map tint with sounds 15 and 19: a sprite brightens and dims on the cell, sparks
# spray from it, a sprite follows the cell, a flash fades, a ring of 20 sprites flies outwards while it
# turns, two more sprites and a burst. The top level locks input and ends the frame after it starts the
# timeline, leaving the busy flag clear. Shared kinds are listed in effects/wmap_effect_phases.h, the
# member's own in effects/wmap_land_effect_01.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_01
ranges actors 4 5 6-25 204-227 254 255
ranges motions 0-23 10-29 128-151

step event_active 1 tint 0x404040 start 2 sound 15 128 wait 8
step overlay_hidden 1 start 1 start 3 wait 48
step start 4 wait 2
step start 5 wait 2
step start 7 start 8 start 6 wait 96
step sound 19 128 wait 54

# The spark spray: at most 24 alive, from actor and slot 204, bank 4.
sequence 1 first_step
# intensity first count bank
phase land_effect_01_sparks 48 24 204 24 4

# A sprite on the cell whose shade gains 2 after each drawing; its shade step is kept (65536).
sequence 2 first_step
# actor bank sequence target shade step texture ot gain
phase focus_sprite 8 4 0 1 241 1 65536 12 10 2
# actor target step texture ot gain
phase focus_sprite_fade 16 4 1 65536 12 10 2

# A sprite drawn on the focused cell's point, projected afresh each frame.
sequence 3 first_step
# actor bank sequence target shade texture ot
phase land_effect_01_follow 50 5 0 0 128 128 12 10

# The flash model in the load buffer, fading from 128 by 9 a frame.
sequence 4 first_step
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 32 0 1 6 4 -1 -1 1 -9 0 0 128

# The ring: set up (renewing the flash), then fading by 4 a frame.
sequence 5
phase land_effect_01_ring 36
# shade step
phase land_effect_01_ring_fade 32 4

sequence 6
phase focus_sprite 152 254 5 0 128 0 65536 14 10

sequence 7 first_step
phase focus_sprite 64 255 4 0 129 129 65536 13 10
phase focus_sprite_fade 16 255 0 65536 13 10

# The burst on the particle settings, from actor and slot 204.
sequence 8 first_step
# actors count peak initial step mode fade | intensity bank | (setting value) pairs: velocity_min 12,
# velocity_range 10, lifetime_min 24, lifetime_range 2, spawn_interval 2, radial_step 1500,
# first_motion 128, texture_index 13, sequence 1, radius 0
phase particles_start 32 204 24 129 129 16 0 -1 24 4 0 12 1 10 2 24 3 2 4 2 5 1500 6 128 7 13 8 1 9 0
phase particles 32 204 24 129 129 16 0 -1
