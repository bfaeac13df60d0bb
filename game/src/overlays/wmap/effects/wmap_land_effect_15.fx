# Land effect 15. One map tint, backdrop level 4, the transition mesh and the placement overlay hidden, and
# sound 27: two flash models, four sprites on the cell, a ring of eight particles from the particle settings,
# up to eight sparks flying outwards, and nine models at fixed offsets whose depth divisor falls from 16 to 1
# before they dim. Sequences 3, 4, 5 and 8 take their first step in the call that starts them. Shared kinds
# are listed in effects/wmap_effect_phases.h, the member's own in effects/wmap_land_effect_15.h; a phase line
# is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_15
ranges actors 4 6 8 9 54 104-111 204-211
ranges motions 0-7 200-207

step event_active 1 tint 0x503030 backdrop 4 wait 16
step mesh_hidden 1 sound 27 128 start 4 wait 8
step start 6 start 3 wait 4
step start 7 start 8 wait 4
step overlay_hidden 1 wait 70
step start 10 wait 12
step start 1 start 9 wait 36
step start 5 start 2 wait 89

# The nine models: opaque textures at full level while the divisor falls from 16 to 1, then dimming by 8 a
# frame.
sequence 1
# mask divisor_step level_step | start_divisor start_level
phase land_effect_15_models 8 0x10000 0 0 16 128
phase land_effect_15_models 40 0x10000 1 0
phase land_effect_15_models 8 1 0 8

# Sprites on the cell.
sequence 2
# actor bank sequence target shade step texture ot
phase focus_sprite 90 4 1 0 128 128 0 22 34

sequence 3 first_step
phase focus_sprite 86 6 0 0 128 128 2 21 11
# actor target step texture ot
phase focus_sprite_fade 64 6 0 8 21 11

sequence 6
phase focus_sprite 16 8 0 1 128 128 0 21 5
phase focus_sprite_fade 16 8 0 8 21 5

sequence 8 first_step
phase focus_sprite 80 9 0 3 128 128 0 21 11
phase focus_sprite_fade 16 9 0 8 21 11

sequence 10
phase focus_sprite 64 54 0 4 129 1 8 21 40
phase focus_sprite_fade 16 54 0 8 21 40

# Flash models of packs 3 and 4, fading from 128 by 4 a frame.
sequence 4 first_step
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 32 3 2 4 4 53 30720 1 -4 0 0 128

sequence 5 first_step
phase flash_model 32 4 3 0 4 53 30720 1 -4 0 0 128

# The ring: eight particles from motion 200, started live at angles 512 apart, in mode 2 on the settings with
# fade b (127) as their shade.
sequence 7
# actors count peak initial step mode fade intensity bank | sequence target shade shade_step lifetime z radius
# angle angle_spread | (setting value) pairs: lifetime_min 80, lifetime_range 2, spawn_interval -1, radial_step
# 1100, first_motion 200, texture_index 21, sequence 2, radius 0, arc_apex_lifetime 40, arc_peak 80,
# arc_divisor 10, arc_base 80
phase particles_spread_start 120 204 8 1 127 8 2 1 8 0 2 0 255 3 80 0 0 0 512 2 80 3 2 4 -1 5 1100 6 200 7 21 8 2 9 0 10 40 11 80 12 10 13 80
# actors count peak initial step mode fade
phase particles 20 204 8 1 127 8 2 1

# The sparks: shade 127, bank 2; the cap grows, then the shade and the cap fall.
sequence 9
# shade bank
phase land_effect_15_sparks 32 127 2
phase land_effect_15_sparks_fade 64
