# Land effect 18. The transition mesh and the placement overlay hidden, backdrop levels 8 and 16, two map
# tints and sound 18: a spinning model, a pair of turning animated models, a model flickering between depths,
# a model rushing at the camera again and again, up to 30 sparks, two sprites on the cell, a camera spin, two
# particle fountains and a model that glows and fades. The top level locks input and ends the frame after it
# starts the timeline, leaving the busy flag clear. Nine of the eleven sub-sequences take their first step in
# the call that starts them. Shared kinds are listed in effects/wmap_effect_phases.h, the member's own in
# effects/wmap_land_effect_18.h; a phase line is: phase KIND FRAMES PARAMETERS...
member wmap_land_effect_18
ranges actors 4 5 6-35 104-119 204-243
ranges motions 0-29 60-75 120-159

step mesh_hidden 1 backdrop 8 tint 0x262726 wait 8
step sound 18 128 start 11 overlay_hidden 1 start 6 wait 7
step start 5 wait 52
step start 2 wait 58
step start 3 start 1 start 10 wait 16
step start 4 start 8 wait 24
step start 7 wait 2
step tint 0x808080 wait 84
step mesh_hidden 0 backdrop 16 wait 40
step start 9 wait 70

# Pack 2's model spinning at its stored colours for a frame, then at the wave phase from 128 down by 2.
sequence 1 first_step
# turn fade_step | start
phase land_effect_18_spin 1 320 0 1
phase land_effect_18_spin 64 300 2

# Pack 1's images on models e and f: fading in, stepping to image 7, holding, fading out.
sequence 2
# stage
phase land_effect_18_pair 60 1
phase land_effect_18_pair 9 2
phase land_effect_18_pair 48 3
phase land_effect_18_pair 64 4

# The flickering model: at three depths, then between two, at last fading.
sequence 3 first_step
phase land_effect_18_flicker 4 1
phase land_effect_18_flicker 32 2
phase land_effect_18_flicker 128 3

# The rushing model; flash fade a falls by 1 a frame in the second phase.
sequence 4 first_step
# fade_a_step | start
phase land_effect_18_rush 1 0 1
phase land_effect_18_rush 32 1

# The sparks: shade 128, bank 1.
sequence 5 first_step
# shade bank
phase land_effect_18_sparks 12 128 1
phase land_effect_18_sparks_fade 64

# A sprite on the cell, which the setup projects afresh; its shade step is kept (65536) until it fades out.
sequence 6 first_step
# actor bank sequence target shade step texture ot
phase land_effect_18_refocus 64 4 0 0 128 128 65536 8 46
# actor target step texture ot
phase focus_sprite_fade 93 4 0 2 8 46

# A sprite drawn on the focused cell's point, projected afresh each frame (as land effect 01's).
sequence 7
# actor bank sequence target shade texture ot
phase land_effect_01_follow 199 5 0 1 128 128 8 46

# The camera spin: its speed starts at 0 and, lowered by 5 a frame, stays there, so the camera does not turn;
# the end puts its angle back to 0.
sequence 8 first_step
# decay | start_speed
phase land_effect_18_camera_spin 61 0 0
phase land_effect_18_camera_spin 128 5
end land_effect_18_camera_still

# Two fountains on the particle settings, their fades falling by 4 a frame without floor; a frame on which
# the fade is below 1 runs no system.
sequence 9 first_step
# actors count peak initial step mode fade intensity bank flags (none below 1) fade_step fade_limit | (setting
# value) pairs: velocity_min 3, velocity_range 1, lifetime_min 56, lifetime_range 0, spawn_interval 1,
# radial_step 5000, first_motion 60, texture_index 17, sequence 1, radius 0
phase particles_start_fading 32 104 16 0 127 3 0 1 16 1 128 -4 -2147483648 0 3 1 1 2 56 3 0 4 1 5 5000 6 60 7 17 8 1 9 0

sequence 10 first_step
phase particles_start_fading 48 204 40 0 127 3 0 3 40 1 128 -4 -2147483648 0 6 1 2 2 32 3 2 4 1 5 5000 6 120 7 17 8 2 9 0

# The glowing model: its fade up by 10 to 255, then down by 10.
sequence 11 first_step
# step limit | start
phase land_effect_18_glow 12 10 255 1
phase land_effect_18_glow 40 -10 0
