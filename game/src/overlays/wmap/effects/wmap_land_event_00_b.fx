# Land event 00_b, the scene of map event 10, built as 00_a is. Its top level is the machine named sequence
# 1, so its sub-sequences are numbered from 2. It loads its own files and scrolls the view to the cell holding
# land 0; over it six model stacks fade in and out (three still and off-centre, three spinning), two sprites
# show on the focus position and sparks fall, under three map tints, while the overlay fade sinks from 255
# to 127, turns back up to 35 short of 1 and climbs to 255 again. Then the map is left directly. Each kind's
# parameters are listed in effects/wmap_effect_phases.h.
member wmap_land_event_00_b
ranges actors 4-5 20-119
ranges motions 20-119

# images order textures banks load (hexadecimal offsets) models (packs 1-7, 0x3000 apart from 0x2000; pack
# 4's area holds the sparks)
resources 4640,4641,4642 tbl - 0:4643 0:4644,2000:4645,5000:4646,8000:4647,B000:4648,14000:4649,E000:4650,11000:4651 2000,5000,8000,B000,E000,11000,14000

# The focus position is x 148, y 49.
entry 1 resources scroll_to_land 0
entry 2 until scroll wait_reads focus_at 0x00310094 overlay_fade 4 255 255 start_timeline skip 1
entry 3 wait_reads focus_at 0x00310094 overlay_fade 4 255 255 start_timeline
entry 4 until idle exit 2 skip 1
entry 5 exit 2

step event_active 1 sound 56 128 overlay_target 127 start 10 start 8 tint 0x904060 backdrop 14 start 12 wait 90
step start 2 wait 4
step start 2 backdrop 9 wait 119
step overlay_target 1 start 9 wait 20
step start 3 wait 36
step backdrop 17 tint 0x755085 overlay_target 35 start 6 wait 20
step backdrop 14 wait 4
step tint 0x654080 backdrop 10 start 4 wait 30
step start 5 wait 100
step overlay_target 255 wait 112

# The flash sprite and the slow sprite on the focus position.
# actor bank sequence target shade step texture ot
sequence 2
phase focus_sprite 16 4 0 0 1 129 16 15 2
sequence 3
phase focus_sprite 280 5 0 1 129 1 2 15 5

# The model stacks through the map camera, their images counted in borrowed particle settings; 4, 5 and 6
# stand still off-centre, 8, 9 and 10 spin.
# table flags rotation fade ot tpage clut blend x_offset y_offset counter counter_step mask turn fade_step
# fade_limit start_fade
sequence 4
phase cycling_model 169 1 8 4 11 5 55 30720 1 -90 -10 0 4 3 0 2 129 1
phase cycling_model 32 1 8 4 11 5 55 30720 1 -90 -10 0 4 3 0 -4 0
sequence 5
phase cycling_model 168 2 8 5 4 5 55 30720 1 95 -20 1 4 3 0 4 113 1
phase cycling_model 32 2 8 5 4 5 55 30720 1 95 -20 1 4 3 0 -4 0
sequence 6
phase cycling_model 190 3 8 0 0 5 55 30720 1 20 10 2 4 3 0 2 129 1
phase cycling_model 32 3 8 0 0 5 55 30720 1 20 10 2 4 3 0 -4 0
sequence 8
phase cycling_model 180 5 8 2 2 10 53 30720 1 0 -10 4 16 3 32 8 129 1
phase cycling_model 64 5 8 2 2 10 53 30720 1 0 -10 4 16 3 32 -2 0
sequence 9
phase cycling_model 248 6 8 3 3 10 53 30720 1 0 0 5 8 3 4 2 129 1
phase cycling_model 32 6 8 3 3 10 53 30720 1 0 0 5 8 3 4 -4 0
sequence 10
phase cycling_model 180 7 8 6 10 10 53 30720 1 0 -10 6 8 3 4 8 129 1
phase cycling_model 64 7 8 6 10 10 53 30720 1 0 -10 6 8 3 4 -2 0

# The sparks, as 00_a's: records 20-119 with bank 2 where model pack 4 points, the configuration at word 30;
# no landing sprite. The fade_frames word is left as the block holds it. Then no new sparks.
sequence 12
# first end pack element page depth bank | (field value) pairs: period 1, ot_index 5, spread_base -1000,
# spread_range 6000, start_z 5000, trail_length 5, velocity -100 0 -300, sprite_id -1, sprite sequence 0
phase land_effect_10_sparks_start 180 20 120 4 30 37 5 2 0 1 1 5 2 -1000 3 6000 4 5000 5 5 6 -100 7 0 8 -300 10 -1 11 0
phase land_effect_10_sparks 32 20 120 4 30 37 5 0 9999
