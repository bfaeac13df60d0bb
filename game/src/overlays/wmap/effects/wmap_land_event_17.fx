# Land event 17, the scene of map event 11. The top level scrolls the view to the cell holding land 17; the
# timeline queues the scene's files while its first wait runs and waits for them before anything draws
# from them. Nine sprites pop up at random spots near the focus in a repeating rhythm, three flash models
# show and particles fall twice, under one map tint and three sounds; then the map is left through the
# exit fade. Each kind's parameters are listed in effects/wmap_effect_phases.h.
member wmap_land_event_17
ranges actors 4-12 80-123
ranges motions 80-123

# images order textures banks load (hexadecimal offsets) models (pointers 1 and 2)
resources - tbl 4613,4614,4615 0:4616,1:4617,2:4618 0:4619,2000:4620,4000:4621 2000,4000

# The focus position is x 148, y 49.
entry 1 focus_at 0x00310094 labels_hidden 1 scroll_to_land 17
entry 2 until scroll start_timeline skip 1
entry 3 start_timeline
entry 4 until idle exit 1 skip 1
entry 5 exit 1

step event_active 1 tint 0x301020 backdrop 4 overlay_hidden 1 spirit_brightness 0 map_label -1 wait_reads resources wait 30
step wait_reads sound 45 128 upload_textures start 9 wait 18
step start 10 wait 12
step start 1 start 6 start 12 start 13 wait 4
step start 4 start 2 wait 20
step start 3 start 8 wait 4
step start 9 wait 8
step start 11 start 5 wait 14
step start 7 start 6 wait 16
step start 12 start 8 start 4 wait 24
step start 9 start 3 wait 8
step start 5 start 2 wait 12
step start 1 start 6 start 12 wait 4
step start 4 sound 45 128 wait 20
step start 3 start 8 wait 4
step start 9 wait 8
step start 11 start 5 wait 14
step start 7 start 6 wait 16
step start 12 start 8 start 4 wait 24
step sound 45 128 start 9 start 3 wait 8
step start 5 start 2 wait 12
step start 1 start 6 start 12 start 13 wait 4
step start 4 wait 20
step start 3 start 8 wait 4
step start 9 wait 8
step start 11 start 5 wait 14
step start 7 start 6 wait 16
step start 12 start 8 start 4 wait 24
step start 9 start 10 start 3 wait 8
step start 5 start 2 wait 84

# The sprites at full brightness, each at its own screen position: 10 left to 39 right of the focus and 15
# to 44 below it, two random numbers a start.
# actor bank sequence target shade step texture ot gain at dx dy x_range y_range
sequence 1
phase focus_sprite 36 4 0 0 129 129 2 8 2 0 1 -10 15 50 30
sequence 2
phase focus_sprite 36 5 0 0 129 129 2 32 2 0 2 -10 15 50 30
sequence 3
phase focus_sprite 36 6 0 0 129 129 2 33 2 0 3 -10 15 50 30
sequence 4
phase focus_sprite 36 9 1 0 129 129 2 36 2 0 4 -10 15 50 30
sequence 5
phase focus_sprite 36 8 1 0 129 129 2 17 2 0 5 -10 15 50 30
sequence 6
phase focus_sprite 36 7 1 0 129 129 2 35 2 0 6 -10 15 50 30
sequence 7
phase focus_sprite 36 10 2 0 129 129 2 37 2 0 7 -10 15 50 30
sequence 8
phase focus_sprite 36 11 2 0 129 129 2 38 2 0 8 -10 15 50 30
sequence 9
phase focus_sprite 36 12 2 0 129 129 2 39 2 0 9 -10 15 50 30

# The flash models at their offsets.
# table rotation fade ot tpage clut blend fade_step limit flags start x_offset y_offset
sequence 10
phase flash_model 32 0 0 0 4 53 30720 1 -4 0 0 128 50 -20
sequence 11
phase flash_model 16 1 1 1 4 53 30720 1 -8 0 0 128 -25 -50
sequence 12
phase flash_model 16 2 2 2 4 53 30720 1 -8 0 0 128 15 -55

# Particles 80-123 falling in group 1 from bank 0, then no new ones while those falling go on.
# first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
# y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
sequence 13
phase falling_start 16 80 124 2 -1 1 2 120 8 -50 100 -40 80 100 0 129 2 1 0 1 2
phase falling 88 80 124 2 -1 1 2 120 8 -50 100 -40 80 100 0 129 2 1
phase falling_stop 100 80 124 2 -1 1 2 120 8 -50 100 -40 80 100 0 129 2 1
