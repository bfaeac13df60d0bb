// Movie tiles: a screen of the room that plays a disc movie into video memory between two cels, then shows
// the movie's still picture and gives the disc buffer back to the actors' resources.
#include <cstring>

#include "game/src/overlays/field/actors/scene_animation_steps.h"
#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/movie/field_movie.h"

namespace {

// The steps a movie tile's state goes through.
enum MovieTileStep : uint8_t {
    MOVIE_TILE_IDLE = 0,     // waits for the disc
    MOVIE_TILE_SEEKING = 1,  // waits to queue the movie
    MOVIE_TILE_PLAYING = 2,
    MOVIE_TILE_STILL = 3,    // the still picture is being read
};

constexpr uint32_t kDiscBufferAddress = 0x80140000;  // arena offset 0x500000
constexpr uint32_t kDiscBufferBytes = 0x40000;
constexpr int32_t kFullMovieFrames = 302;
constexpr uint32_t kSmallMovieFrameSlack = 2;
constexpr int16_t kStillX = 320;
constexpr int16_t kStillY = 256;

bool s_busy = false;
int32_t s_still_bytes = 0;

uint8_t *disc_buffer() { return kesh_native_arena_place(kDiscBufferAddress); }

int32_t movie_number(const FieldAnim *anim) { return anim->def->head.start_frame; }
int32_t movie_resource(int32_t m) { return kFieldFirstMovieResource + 2 * m; }
// Only the disc's in-scene movies start; any other number shows its still picture alone.
bool movie_exists(int32_t m) { return movie_resource(m) <= kFieldLastMovieResource; }

FieldPart *next_cel(FieldPart *cel) {
    if (cel == nullptr || cel->object == nullptr) return nullptr;
    const auto index = static_cast<uint32_t>(cel - cel->object->parts);
    return index + 1 < cel->object->part_count ? cel + 1 : nullptr;
}

void swap_cels(FieldPart *cel) {
    FieldPart *other = next_cel(cel);
    if (cel == nullptr || other == nullptr) return;
    const uint8_t shown = cel->visible;
    cel->visible = other->visible;
    other->visible = shown;
}

RECT tile_rect(const FieldAnimDef *def) {
    return {static_cast<int16_t>(4 * def->tile.rect_x + 320), static_cast<int16_t>(16 * def->tile.rect_y + 256),
            static_cast<int16_t>(4 * def->tile.rect_width), static_cast<int16_t>(16 * def->tile.rect_height)};
}

void read_still(FieldAnim *anim) {
    cdrom_reset();
    s_still_bytes = cdrom_queue_read_room(movie_resource(movie_number(anim)) + 1, disc_buffer(), kDiscBufferBytes);
    anim->flags.state = MOVIE_TILE_STILL;
}

// The still picture read: shown in place of the movie, then the tile is done.
void show_still(FieldAnim *anim) {
    const int32_t m = movie_number(anim);
    auto *cel = static_cast<FieldPart *>(anim->cels);
    const uint8_t *still = disc_buffer();
    RECT rect;
    if (m > 1) {
        uint16_t size[2];
        std::memcpy(size, still, sizeof size);
        rect = {kStillX, kStillY, static_cast<int16_t>(size[0]), static_cast<int16_t>(size[1])};
        if (cel != nullptr) cel->visible = 0;
    } else {
        const MovieState &movie = field_movie_state();
        rect = movie.rects[cel != nullptr && cel->visible ? 0 : 1];
        swap_cels(cel);
    }
    // A picture larger than what was read is not shown.
    const int64_t bytes = 4 + int64_t{rect.w} * rect.h * 2;
    if (rect.w > 0 && rect.h > 0 && s_still_bytes >= bytes) {
        anim->upload.rect = rect;
        anim->upload.data = still + 4;
        field_queue_vram_upload(&anim->upload);
    }
    if (m > 1) field_begin_scene_fade_in();
    anim->flags.control &= static_cast<uint8_t>(~FieldAnimFlags::kRunningBit);
    anim->flags.state = MOVIE_TILE_IDLE;
    if (void (*end)() = field_movie_tile_end(); end != nullptr) end();
}

void play(FieldAnim *anim) {
    // The pads' interval the small movies want, two blanks, is the one the field's frame loop keeps.
    movie_update();
    movie_service_video_ops();
    MovieState &movie = field_movie_state();
    if (movie.frame_ready) {
        movie.frame_ready = 0;
        swap_cels(static_cast<FieldPart *>(anim->cels));
    }
    if (movie.end_state == 2) {
        movie.end_state = 3;
        read_still(anim);
    }
}

}  // namespace

void field_step_movie_tile(FieldAnim *anim) {
    const int32_t m = movie_number(anim);
    switch (anim->flags.state) {
    case MOVIE_TILE_IDLE:
        if (cdrom_process_state() != 0) return;
        if (!movie_exists(m)) {
            read_still(anim);
            return;
        }
        cdrom_stream(CD_RES_MOVIE_BIN, disc_buffer());
        cdrom_queue_seek(movie_resource(m));
        anim->flags.state = MOVIE_TILE_SEEKING;
        s_busy = true;
        return;
    case MOVIE_TILE_SEEKING: {
        if (cdrom_can_queue_resource(movie_resource(m)) == 0) return;
        field_movie_state().rects[0] = tile_rect(anim->def);
        s_busy = false;
        const auto *cel = static_cast<const FieldPart *>(anim->cels);
        const bool small = m <= 1;
        const int32_t frames = small ? anim->def->flags.last_frame - static_cast<int32_t>(kSmallMovieFrameSlack) : kFullMovieFrames;
        movie_init(movie_resource(m), 1, frames, small && cel != nullptr ? cel->visible : 0);
        anim->flags.state = MOVIE_TILE_PLAYING;
        return;
    }
    case MOVIE_TILE_PLAYING: play(anim); return;
    case MOVIE_TILE_STILL:
        if (cdrom_process_state() == 0) show_still(anim);
        return;
    default: anim->flags.state = MOVIE_TILE_IDLE; return;
    }
}

bool field_movie_tile_busy() { return s_busy; }
