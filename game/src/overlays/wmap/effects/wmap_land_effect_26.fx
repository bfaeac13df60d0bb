# Land effect 26. One map tint and sound 25: a sprite on the cell, two models coming in from a depth, a model
# drawn with its rotation alone, a second sprite on the cell, a radial burst of up to 20 sprites, three
# models that come a short way nearer and stop, 46 sprites falling and swaying across the screen, and a
# long-lived third sprite on the cell. Every sub-sequence takes its first step in the call that starts it.
# Shared kinds are listed in effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_26.h;
# a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_26
ranges actors 4 5 6 28-47 124-169
ranges motions 14-33 124-169

step event_active 1 tint 0x804020 start 8 sound 25 128 wait 2
step start 2 wait 4
step start 1 wait 8
step overlay_hidden 1 start 7 wait 8
step start 9 wait 20
step start 4 wait 12
step start 5 wait 12
step start 6 wait 16
step start 3 start 11 start 10 wait 172

# Models a (the load buffer's, at half its fade on even frames) and b (pack 1's, its fade falling on every
# frame), each at flash fade a or b, coming in from a depth.
sequence 1 first_step
# table position rotation fade start_z descent floor fade_step flags
phase land_effect_26_approach 48 0 0 0 6 10000 10000 1000 2 1
sequence 2 first_step
phase land_effect_26_approach 16 1 1 1 7 50000 2500 100 8 2

# Pack 2's model, turned by rotation c alone, at the wave phase from 128 down by 8.
sequence 3 first_step
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 128 2 2 11 4 -1 -1 1 -8 0 0 128

# Three models at a steady fade, coming from 45000 in front of the camera to 40000.
sequence 4 first_step
# table position rotation turn fade ot tpage clut blend fade_step limit flags descent floor | start_fade
# start_depth
phase hovering_model 42 3 3 3 0 4 12 53 30720 1 0 128 0 1500 40000 128 45000
sequence 5 first_step
phase hovering_model 30 4 6 6 0 0 12 53 30720 1 0 128 0 1500 40000 128 45000
sequence 6 first_step
phase hovering_model 18 5 7 7 0 1 12 53 30720 1 0 128 0 1500 40000 128 45000

# Sprites on the cell. Sequence 8's negative shade step moves its shade away from its target: 144 rises by 1
# a frame.
sequence 7 first_step
# actor bank sequence target shade step texture ot
phase focus_sprite 74 4 0 0 128 128 0 11 11
sequence 8 first_step
phase focus_sprite 20 6 0 2 129 144 -1 11 4
# actor target step texture ot
phase focus_sprite_fade 16 6 0 8 11 4
sequence 10 first_step
phase focus_sprite 175 5 1 0 128 252 4 18 11

# The burst on motions 14-33, drawn with actors and slots 28-47, scaled by fade c from 255; in its second
# phase the fade falls by 4 a frame.
sequence 9 first_step
# actors first end fade velocity_min velocity_range lifetime_min lifetime_range initial_z frame spawn_interval |
# intensity bank start_fade
phase radial_burst_start 32 14 14 34 2 8182 512 48 2 800 11 4 20 0 255
# ... | fade_step fade_limit
phase radial_burst 64 14 14 34 2 8182 512 48 2 800 11 4 -4 0

# The swaying sprites 124-169 with bank 2 at fade d: up from 1 by 8 to 129, held, then down by 8.
sequence 11 first_step
# first end texture fade_step fade_limit | bank
phase land_effect_26_sway 16 124 170 13 8 129 2
phase land_effect_26_sway 100 124 170 13 0 129
phase land_effect_26_sway 16 124 170 13 -8 0
