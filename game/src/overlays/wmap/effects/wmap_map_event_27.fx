# The scene of map event 27. Its top level loads its files and starts the timeline, which
# scrolls the view to the cell holding land 31 and, once the scroll is over, plays 800 frames: a sprite fades
# in on the focus position and stays, two flash models fade out, seven sprites wait at points around a
# common centre and move in to it one after another, two emitters send particles in from random directions,
# the backdrop flashes white, two spinning model stacks and two more sprites show, and the overlay fade rises
# to 254. Then the map is left directly (and, the event having asked for it, the second attract movie
# follows). Each kind's parameters are listed in effects/wmap_effect_phases.h and
# effects/wmap_inward_sprites.h.
member wmap_effect35
ranges actors 5-10 14-17 20-49 120-219
ranges motions 8-10 14-17 20-49 120-219

# images order textures banks load (hexadecimal offsets) models: this scene's row (model packs 1-3)
resources - tbl 4683,4684,4685 0-2:4686-4688 0:4689,1000:4690,2000:4691,8000:4692 1000,2000,8000

entry 1 forced_land 31 resources wait_reads upload_textures reset_focus start_timeline
entry 2 until idle exit 2 skip 1
entry 3 exit 2

step event_active 1 overlay_hidden 1 scroll_to_land 31 until scroll
step sound 58 128 start sprite_a wait 20
step display_limit 1 wait 45
step start drop_a display_limit 0 backdrop 3 tint 0x801530 wait 100
step start orbiter_1 wait 100
step start orbiter_2 wait 20
step start orbiter_3 wait 15
step start orbiter_4 wait 15
step start orbiter_5 wait 10
step start orbiter_6 wait 5
step start orbiter_7 backdrop 0 wait 8
step start emitter_a wait 144
step backdrop 0 backdrop_colors 200 200 200 wait 8
step start drop_b mesh_hidden 1 forced_land -1 view_mode -1 wait 2
step start emitter_b wait 13
step start sprite_b start spin_a start sprite_c backdrop 0 backdrop_colors 64 16 32 wait 24
step start spin_b wait 124
step overlay_target 254 wait 128

# The flash models, without a rotation of their own (table rotation fade ot tpage clut blend fade_step
# limit flags start).
sequence drop_a
phase flash_model 32 1 0 0 4 53 30720 1 -4 0 0 128
sequence drop_b
phase flash_model 128 0 0 1 4 53 30720 1 -1 0 0 128

# The sprites on the focus position, then their fades (actor bank sequence target shade step texture ot;
# actor target step texture ot).
sequence sprite_a
phase focus_sprite 502 5 2 0 129 1 2 8 2
phase focus_sprite_fade 16 5 0 8 8 2
sequence sprite_b
phase focus_sprite 280 6 1 1 129 1 128 25 7
phase focus_sprite_fade 1 6 0 128 25 7
sequence sprite_c
phase focus_sprite 240 7 1 0 129 1 2 25 8
phase focus_sprite_fade 32 7 0 4 25 8

# The spinning stacks through the map camera, their images counted in borrowed particle settings, the
# transformation kept around each (flags: map camera, matrix saved).
# table flags rotation fade ot tpage clut blend x_offset y_offset counter counter_step mask turn fade_step
# fade_limit start_fade
sequence spin_a
phase cycling_model 240 2 1032 2 2 10 53 30720 4097 0 0 1 8 3 10 2 129 1
phase cycling_model 32 2 1032 2 2 10 53 30720 4097 0 0 1 8 3 10 -4 0
sequence spin_b
phase cycling_model 208 3 1032 3 3 10 54 30848 4097 0 0 5 -16 7 4 2 97 1
phase cycling_model 16 3 1032 3 3 10 54 30848 4097 0 0 5 -16 7 4 -8 0

# The orbiters, each 191 frames: index bank sequence target shade step angle velocity radius lifetime texture
sequence orbiter_1
phase inward_orbiter 191 8 0 0 128 0 16 3000 100 6500 90 22
sequence orbiter_2
phase inward_orbiter 191 9 0 1 128 0 16 512 100 10000 61 22
sequence orbiter_3
phase inward_orbiter 191 10 0 1 128 0 16 2200 100 10000 61 22
sequence orbiter_4
phase inward_orbiter 191 14 0 2 128 0 16 80 100 10000 38 22
sequence orbiter_5
phase inward_orbiter 191 15 0 2 128 0 16 1750 100 5000 38 22
sequence orbiter_6
phase inward_orbiter 191 16 0 2 128 0 16 2700 100 10000 38 22
sequence orbiter_7
phase inward_orbiter 191 17 0 2 128 0 16 800 100 10000 38 22

# The emitters, their records at words 0 and 10 of the parameter block (element bank first end shade_step
# target shade radius speed_min speed_range delay spawning), then spawning no more.
sequence emitter_a
phase inward_emitter_start 144 0 0 20 50 16 129 1 12000 100 100 2 1
phase inward_emitter_stop 16 0
sequence emitter_b
phase inward_emitter_start 240 10 1 120 220 16 129 1 10000 50 50 2 1
phase inward_emitter_stop 32 10
