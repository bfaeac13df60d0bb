# Land event 00_a, the scene of map event 9. Its top level loads its own files and scrolls the view to the
# cell holding land 0; over it three spinning model stacks fade in and out, a flash model shows, three
# sprites flash twice each (a second start of a running sprite sequence steps it twice a frame) and sparks
# fall, under a violet backdrop and the overlay fade climbing from grey 53 to 255. Then the map is left
# directly. Each kind's parameters are listed in effects/wmap_effect_phases.h.
member wmap_land_event_00_a
ranges actors 0 4-6 20-119
ranges motions 20-119

# images order textures banks load (hexadecimal offsets) models (pointers 1-4; pack 4 holds the sparks)
resources 4632,4633,4634 tbl - 0:4635 0:4636,2000:4637,9000:4638,C000:4639 2000,9000,C000,10000

# The focus position is x 148, y 49.
entry 1 resources actor_resource 0 -1 scroll_to_land 0
entry 2 until scroll wait_reads focus_at 0x00310094 labels_hidden 1 overlay_fade 4 53 53 start_timeline skip 1
entry 3 wait_reads focus_at 0x00310094 labels_hidden 1 overlay_fade 4 53 53 start_timeline
entry 4 until idle exit 2 skip 1
entry 5 exit 2

step event_active 1 sound 55 128 backdrop_pair 0 50 0 160 backdrop_pair 1 0 0 0 wait 15
step start 6 overlay_target 113 wait 90
step tint 0x903065 backdrop 13 start 5 start 1 wait 4
step start 1 overlay_target 135 wait 15
step start 4 start 7 wait 60
step start 2 wait 4
step start 2 start 8 wait 90
step start 3 wait 4
step start 3 wait 16
step overlay_target 255 wait 64

# The flash sprites on the focus position, fading out from full brightness.
# actor bank sequence target shade step texture ot
sequence 1
phase focus_sprite 16 4 0 0 1 129 16 42 2
sequence 2
phase focus_sprite 16 5 0 1 1 129 4 42 2
sequence 3
phase focus_sprite 16 6 0 2 1 129 16 42 2

# The sparks: records 20-119 with bank 2 where model pack 4 points, the configuration at word 30; no
# landing sprite. The fade_frames word is left as the block holds it. Then no new sparks.
sequence 4
# first end pack element page depth bank | (field value) pairs: period 1, ot_index 5, spread_base -1000,
# spread_range 6000, start_z 5000, trail_length 5, velocity -100 0 -300, sprite_id -1, sprite sequence 0
phase land_effect_10_sparks_start 225 20 120 4 30 37 5 2 0 1 1 5 2 -1000 3 6000 4 5000 5 5 6 -100 7 0 8 -300 10 -1 11 0
phase land_effect_10_sparks 32 20 120 4 30 37 5 0 9999

# The flash model, at 128, 96, 64 and 32 and then gone.
sequence 5
# table rotation fade ot tpage clut blend fade_step limit flags start
phase flash_model 8 0 3 3 4 53 30720 1 -32 0 0 128

# The spinning stacks through the map camera, their images counted in borrowed particle settings.
# table flags rotation fade ot tpage clut blend x_offset y_offset counter counter_step mask turn fade_step
# fade_limit start_fade
sequence 6
phase cycling_model 345 1 8 5 4 10 53 30720 1 0 -10 1 8 3 4 2 129 1
phase cycling_model 8 1 8 5 4 10 53 30720 1 0 -10 1 8 3 4 -16 0
sequence 7
phase cycling_model 233 2 8 0 0 10 53 30784 1 0 -10 2 16 3 32 8 129 1
phase cycling_model 8 2 8 0 0 10 53 30784 1 0 -10 2 16 3 32 -16 0
sequence 8
phase cycling_model 167 3 8 1 1 10 54 30848 1 0 -10 3 16 7 8 8 129 1
phase cycling_model 8 3 8 1 1 10 54 30848 1 0 -10 3 16 7 8 -16 0
