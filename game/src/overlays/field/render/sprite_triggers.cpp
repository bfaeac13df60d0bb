// The sprite frames' triggers: a hit quad strikes the objects it meets, an action quad and a frame action
// start the shown object's pending action, and a sound piece plays the sprite resource's cue. The shown
// object's movement `sequence` bits latch them, so that one sprite animation fires each once.
#include "game/src/overlays/field/render/sprite_triggers.h"

#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/runtime/actor_hits.h"
#include "game/src/overlays/field/runtime/field_audio.h"

#include <algorithm>

namespace {

constexpr int32_t kNoRequest = 0;
// This value also has bit 0x8000 set, so a plain test of kBoundRequestBit matches a spent request
// too; frame_action drops spent requests that way.
constexpr int32_t kSpentRequest = 0xFFFF;
constexpr int32_t kBoundRequestBit = 0x8000;
constexpr uint32_t kHitQuadsBit = 0x00100000;  // of the part's effect_flags
constexpr uint8_t kFollowsEveryTarget = 3;      // hit_test_mode: the slot tracks each target it strikes
// The latch lives in the shown object's movement sequence. Hit quads need it open; a finished
// trigger leaves it fired, and an 8-bit action quad leaves it at kLatchAction.
constexpr uint32_t kLatchOpen = 0;
constexpr uint32_t kLatchAction = 1;
constexpr uint32_t kLatchFired = 2;
constexpr int32_t kDeflectedRequest = 30;
constexpr int32_t kGrabRequest = 36;
constexpr int32_t kScaledRequest2 = 116;
constexpr int32_t kScaledRequest4 = 117;
constexpr uint32_t kDamageScale2 = 2;
constexpr uint32_t kDamageScale4 = 4;
constexpr int32_t kTechniqueFrameAnimation = 46;
constexpr int kMaxTrackedTargets = FieldActorSlot::kTracks;
constexpr int kTrackMaskBits = 8;
constexpr uint32_t kMaxObjectTargets = 9;
constexpr uint16_t kSetEffectCue = 0x1000;  // bits 12-15 = 1: an effect of the scene's set
constexpr uint16_t kCueKindMask = 0xF000;
constexpr uint16_t kCueIndexMask = 0x0FFF;
constexpr uint8_t kNoSlot = 255;

bool is_request(int32_t r) { return r != kNoRequest && r != kSpentRequest; }
bool is_one_of(int32_t r, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), r) != values.end();
}

// One trigger's view: E the drawn record, S its owner slot, O the shown object, src its index.
struct Trigger {
    // The references point at live state, so a change made through a Trigger is seen by the next
    // piece drawn for the same object.
    FieldActor &e;
    FieldObjectPart &part;
    FieldActorSlot *slot;
    FieldObjectState &o;
    int32_t src;
    FieldScreenPoint origin;
    int32_t lift;
    bool wide;
    // The piece's four points, rotated and relative to the origin. They stay zero until
    // field_run_effect_frame_trigger fills them, which it does after the sound case has returned.
    VECTOR r[4];

    int32_t command() const { return e.command; }
    uint32_t hit_test_mode() const {
        // A record with no owner slot, or a slot with no animation, reads as mode 0 and so never
        // counts as following its targets.
        const auto *def = slot != nullptr ? static_cast<const FieldAnimationDef *>(slot->animation) : nullptr;
        return def != nullptr ? def->hit_test_mode : 0;
    }
    uint32_t latch() const { return o.movement.sequence(); }
    void set_latch(uint32_t v) { o.movement.set_sequence(v); }

    void finish() {
        // Spending the request and firing the latch together keeps later hit quads out by two
        // separate tests in hit_quad.
        o.action_parameter = kSpentRequest;
        set_latch(kLatchFired);
    }
    void attach(const FieldContactResult &contact) {
        // Every attachment point gets the same spot, the contact relative to the drawing origin: a
        // contact at (120, 80) with the origin at (100, 90) gives (20, -10).
        for (Vec2s &p : o.attachment_points) {
            p = {static_cast<int16_t>(contact.point.x() - origin.x),
                 static_cast<int16_t>(contact.point.y() - origin.y)};
        }
    }
    void place_attachments(int32_t drop) {
        for (int i = 0; i < 4; ++i) {
            // The rotated points are already relative to the origin, so only the drop is taken off
            // y: a point at y = 12 with a drop of 5 is stored as 7.
            o.attachment_points[i] = {static_cast<int16_t>(r[i].vx), static_cast<int16_t>(r[i].vy - drop)};
        }
    }
    // A built-in animation in a free slot of the object, aimed at `target` when there is one.
    bool start_free(int32_t request, int32_t target = -1) {
        const int32_t k = field_find_free_actor_slot(src, 0);
        // When no slot is free or the animation does not start, the object's contact word is left
        // untouched and the caller learns of it through false.
        if (k == -1 || field_start_builtin_animation(src, k, request) == 0) {
            return false;
        }
        // The slot index is kept in the contact word, where start_request later looks for the slot
        // to aim when a technique lands a hit.
        o.contact.set_animation_actor_index(static_cast<uint32_t>(k));
        const int32_t targets[1] = {target};
        field_start_actor_animation(k, target >= 0 ? 1 : 0, targets);
        return true;
    }
    bool start_bound(int32_t request, int32_t target = -1) {
        // Without a target the count passed is 0, and the byte merely holds -1 cast to 255.
        uint8_t targets[1] = {static_cast<uint8_t>(target)};
        return field_start_bound_action_animation(src, target >= 0 ? 1 : 0, targets, request) != 0;
    }
};

// Records the hit on the object's own list; the slot's list in hit-test mode 3.
void record_target(Trigger &g, int32_t t) {
    g_field_object_states[t].flags &= ~FIELD_OBJECT_ACTIONS_BLOCKED;
    // Entries 0 to 8 are counted. Once the count is 9, a further target is written to index 9,
    // over whatever was there, and the count stays 9. Repeated targets are not filtered out.
    const uint32_t n = g.o.contact.target_count();
    g.o.targets[std::min(n, kMaxObjectTargets)] = static_cast<uint8_t>(t);
    if (n < kMaxObjectTargets) {
        g.o.contact.set_target_count(n + 1);
    }
}

void track_target(Trigger &g, int32_t t, const FieldContactResult &contact, bool mark) {
    FieldActorSlot &s = *g.slot;
    const int n = s.target_count;
    // The mask has eight bits while a slot can track nine targets, so the ninth (n = 8) gets an
    // entry but no mask bit. The caller must have checked that n is below kMaxTrackedTargets
    // before this indexes the arrays.
    if (n < kTrackMaskBits) {
        s.track_mask = static_cast<uint8_t>(s.track_mask | (1u << n));
    }
    s.targets[n] = static_cast<uint8_t>(t);
    const FieldActor &target = g_field_actors[t];
    const FieldScreenPoint at = field_screen_point(target.x, target.y, target.z);
    // The x offset is measured in the target's own facing, so it flips with the mirror: a contact
    // at x = 210 on a target at 200 gives 10, or -10 when the target is mirrored.
    const int32_t dx = target.mirrored() ? at.x - contact.point.x() : contact.point.x() - at.x;
    s.track_offsets[n] = {static_cast<int16_t>(dx), static_cast<int16_t>(contact.point.y() - at.y)};
    s.target_count = static_cast<uint8_t>(n + 1);
    if (mark) {
        g_field_object_states[t].contact.set_targeted(true);
    }
    // The hit is credited to the slot's owner, not to the shown object, and is skipped when the
    // owner index does not name a field actor.
    if (s.owner_object_index < kFieldActors) {
        field_resolve_contact_hit(&g_field_actors[s.owner_object_index], &g_field_actors[t]);
    }
    g.attach(contact);
    // The latch fires but action_parameter is left alone, so the request stays live; an 8-bit
    // action quad tests for kLatchAction and can still start it.
    g.set_latch(kLatchFired);
}

// The slot of the target's hidden sprite shows it for the source.
bool shown_by_source(const Trigger &g, int32_t t) {
    const uint32_t k = word_field(g_field_object_states[t].contact.word, FieldContactWord::kControllerIndexMask);
    return k < kFieldActorSlots && g_field_actor_slots[k].active != 0 &&
           g_field_actor_slots[k].owner_object_index == g.src;
}

int32_t resolve_hit(Trigger &g, int32_t t) {
    FieldActor *source = &g_field_actors[g.src];
    FieldActor *target = &g_field_actors[t];
    // The drawn record's animation picks the kind of hit, while the source actor is the shown
    // object's. A result of 1 makes hit_quad8 swap some requests for the deflected one.
    switch (g.e.animation_index()) {
    case 62: return field_resolve_object_hit(source, target, 25);
    case 69: return field_resolve_object_hit(source, target, 26);
    case 72: return field_resolve_object_hit(source, target, 16);
    case 73: return field_resolve_object_hit(source, target, 17);
    default: return field_resolve_contact_hit(source, target);
    }
}

// The started follow-up of a hit (step e): the scaled request when the object's damage is scaled.
void start_follow_up(Trigger &g, int32_t t, const FieldContactResult &contact) {
    // The scaled request replaces whatever the caller chose, the deflected and grab requests
    // included: with a scale of 2, request 30 becomes 116. It must be stored before start_free
    // reads it and before finish overwrites it.
    const uint32_t scale = g.o.contact.damage_scale();
    if (scale == kDamageScale2) {
        g.o.action_parameter = kScaledRequest2;
    } else if (scale == kDamageScale4) {
        g.o.action_parameter = kScaledRequest4;
    }
    if (g.start_free(g.o.action_parameter, t)) {
        g.attach(contact);
    }
    g.finish();
}

// The request after a hit (step d), else the follow-up.
void start_request(Trigger &g, int32_t t, const FieldContactResult &contact) {
    // The request is read afresh because resolving the hit comes first on some paths. hit_quad
    // admits only live requests here, so a 0 below means that a call in between cleared it.
    const int32_t r = g.o.action_parameter;
    if (r & kBoundRequestBit) {
        if (g.command() == FIELD_ACTOR_COMMAND_TECHNIQUE) {
            // A technique aims the slot already noted in the contact word at the target instead of
            // starting a new animation; 255 means there is no such slot.
            const uint32_t k = g.o.contact.animation_actor_index();
            if (k != kNoSlot) {
                g_field_object_states[t].contact.set_targeted(true);
                const int32_t targets[1] = {t};
                field_start_actor_animation(static_cast<int32_t>(k), 1, targets);
            }
        } else if (g.start_bound(r, t)) {
            g.set_latch(kLatchFired);
        }
        g.attach(contact);
        g.finish();
        return;
    }
    if (r == kNoRequest) {
        g.finish();
        return;
    }
    start_follow_up(g, t, contact);
}

void hit_quad8(Trigger &g, int32_t t, const FieldContactResult &contact) {
    const int32_t r = g.o.action_parameter;
    FieldObjectState &target = g_field_object_states[t];
    FieldActor &target_actor = g_field_actors[t];
    // These requests never reach resolve_hit. They are spent without effect on a hidden target, or
    // on one with no pending action whose own binding is in use; otherwise the target is turned
    // unmirrored before the request starts.
    if (is_one_of(r, {43, 89, 102})) {
        const FieldActorBinding &b = field_actor_binding(t);
        if (target.contact.animation_hidden() ||
            (!target.contact.action_pending() && b.owner == t && b.state != FieldActorBinding::kFree)) {
            g.finish();
            return;
        }
        target_actor.animation &= static_cast<uint8_t>(~FieldActor::kMirroredBit);
        // For objects 0 and 1 the stored commands, retries and variant are cleared before the
        // request starts, so none of them carry over into it.
        if (t < 2) {
            field_command_history_clear(t);
            target.retry_count = 0;
            target_actor.variant = 0;
        }
        start_request(g, t, contact);
        return;
    }
    if (r == kGrabRequest) {
        // A present target ends the grab without finish, so the request and latch stay as they
        // were. The target is already on the object's list, though, and while it is there hit_quad
        // turns away further 8-bit hits except under a technique.
        if (target_actor.presence != 0) {
            return;
        }
        g.o.contact.set_linked(true);
        g.o.linked_object_index = static_cast<uint8_t>(t);
        target.flags |= FIELD_OBJECT_FRAME_HELD;
        start_follow_up(g, t, contact);
        return;
    }
    // A hidden target is struck only if the slot showing it belongs to the source. Otherwise
    // nothing is resolved and h is 1, the same value that turns requests 1, 3 and 16 into the
    // deflected one.
    const bool lands = !target.contact.animation_hidden() || shown_by_source(g, t);
    const int32_t h = lands ? resolve_hit(g, t) : 1;
    if (t <= 1 && target_actor.control.mode() == FIELD_ACTOR_MODE_PAD) {
        field_command_history_clear(t);
    }
    if (h == 1 && is_one_of(g.o.action_parameter, {1, 3, 16})) {
        g.o.action_parameter = kDeflectedRequest;
        start_follow_up(g, t, contact);
        return;
    }
    start_request(g, t, contact);
}

void hit_quad16(Trigger &g, int32_t t, const FieldContactResult &contact) {
    // Unlike the 8-bit path, this one ignores the drawn animation when resolving, applies no
    // damage-scaled request, and sets attachment points only when a free-slot animation starts.
    const int32_t h = field_resolve_contact_hit(&g_field_actors[g.src], &g_field_actors[t]);
    if (h == 1 && is_one_of(g.o.action_parameter, {1, 3, 16})) {
        g.o.action_parameter = kDeflectedRequest;
    }
    const int32_t r = g.o.action_parameter;
    if (r & kBoundRequestBit) {
        if (g.start_bound(r, t)) {
            g.set_latch(kLatchFired);
        }
    } else if (r != kNoRequest && g.start_free(r, t)) {
        g.attach(contact);
    }
    g.finish();
}

void hit_quad(Trigger &g) {
    const bool follows = g.slot != nullptr && g.hit_test_mode() == kFollowsEveryTarget;
    // A following slot may strike without a live request, since it tracks targets rather than
    // starting a follow-up.
    if ((g.part.effect_flags & kHitQuadsBit) == 0 || g.latch() != kLatchOpen ||
        !(is_request(g.o.action_parameter) || follows)) {
        return;
    }
    // In the 8-bit layout one recorded target stops further hits, except for techniques.
    if (!g.wide && g.o.contact.target_count() != 0 && g.command() != FIELD_ACTOR_COMMAND_TECHNIQUE) {
        return;
    }
    Vec2s quad[4];
    for (int i = 0; i < 4; ++i) {
        // The contact test works in screen coordinates, so the origin is added back to the rotated
        // points.
        quad[i] = {static_cast<int16_t>(g.origin.x + g.r[i].vx), static_cast<int16_t>(g.origin.y + g.r[i].vy)};
    }
    FieldContactResult contact{};
    const int32_t result =
        field_test_quad_actor_contacts(quad, reinterpret_cast<const FieldMotionRecord *>(&g.e), &contact);
    const int32_t t = contact.actor;
    if (result == FIELD_QUAD_NO_HIT) {
        return;
    }
    // A parry spends the request before the actor index is looked at; the range check below then
    // guards every use of t as an index.
    if (result == FIELD_QUAD_PARRIED) {
        g.finish();
        return;
    }
    if (t < 0 || t >= kFieldActors) {
        return;
    }
    // This result starts the deflected request at the target without recording or resolving a hit.
    if (result == 2) {
        g.o.action_parameter = kDeflectedRequest;
        if (g.start_free(kDeflectedRequest, t)) {
            g.attach(contact);
        }
        g.finish();
        return;
    }
    // A slot that follows its targets holds nine: a tenth hit is let pass.
    if (follows && g.slot->target_count >= kMaxTrackedTargets) {
        return;
    }
    // This runs after the tracking limit check, so a hit that is let pass leaves the object's list
    // unchanged as well.
    record_target(g, t);
    if (follows) {
        track_target(g, t, contact, !g.wide);
        return;
    }
    if (g.wide) {
        hit_quad16(g, t, contact);
    } else {
        hit_quad8(g, t, contact);
    }
}

void action_quad(Trigger &g) {
    const int32_t r = g.o.action_parameter;
    // The 16-bit layout needs an open latch but lets a request of 0 through; the 8-bit one needs a
    // live request and is stopped only by kLatchAction.
    if (g.wide ? (r == kSpentRequest || g.latch() != kLatchOpen) : (g.latch() == kLatchAction || !is_request(r))) {
        return;
    }
    g.place_attachments(g.lift);
    if (r & kBoundRequestBit) {
        if (g.start_bound(r)) {
            g.set_latch(kLatchFired);
        }
    } else {
        g.start_free(r);
    }
    // The request is spent even when no animation started, so a failed start is not tried again
    // from the next action quad.
    g.o.action_parameter = kSpentRequest;
    g.set_latch(g.wide ? kLatchFired : kLatchAction);
}

void sound(Trigger &g) {
    // Sounds do not use the latch. The tick and held tests limit the cue to tick 0 of a frame that
    // is not held.
    if (g.e.frame_ticks != 0 || (g.e.frame_status & FieldActor::kFrameHeldBit) != 0 ||
        g.e.resource_index >= kFieldResourceEntries) {
        return;
    }
    const uint16_t cue = g_field_resource_entries[g.e.resource_index].sound_cue;
    const int32_t pan = field_get_actor_sound_pan(g.src);
    // A cue of 0x1023 plays effect 0x023 of the set, one below 0x1000 goes to field_play_sound as
    // it is, and 0x2000 or above plays nothing.
    if ((cue & kCueKindMask) == kSetEffectCue) {
        field_play_set_sfx(cue & kCueIndexMask, pan, 0, g.src);
    } else if (cue < 0x1000) {
        field_play_sound(cue, pan);
    }
}

void frame_action(Trigger &g) {
    const int32_t r = g.o.action_parameter;
    const int32_t c = g.command();
    if ((r & kBoundRequestBit) != 0 || (g.e.frame_status & FieldActor::kFrameHeldBit) != 0) {
        return;
    }
    if (g.wide) {
        if (!is_one_of(c, {FIELD_ACTOR_COMMAND_ACTION, FIELD_ACTOR_COMMAND_RECOVER, FIELD_ACTOR_COMMAND_TECHNIQUE,
                           FIELD_ACTOR_COMMAND_98})) {
            return;
        }
        // This path does not test the latch and leaves action_parameter as it is, whereas the
        // 8-bit path below needs an open latch and spends the request.
        if (g.start_free(r)) {
            g.place_attachments(0);
        }
        g.set_latch(kLatchFired);
        return;
    }
    const bool acting = c == FIELD_ACTOR_COMMAND_ACTION || c == FIELD_ACTOR_COMMAND_98 ||
                        (c == FIELD_ACTOR_COMMAND_TECHNIQUE && g.e.animation_index() == kTechniqueFrameAnimation);
    if (g.latch() != kLatchOpen || !acting) {
        return;
    }
    if (g.start_free(r)) {
        // The points are stored without the lift that action_quad subtracts, and only if the
        // animation started.
        g.place_attachments(0);
    }
    g.finish();
}

}  // namespace

void field_run_effect_frame_trigger(FieldActor *record, FieldObjectPart *part, const uint8_t *piece, int32_t kind,
                                    FieldScreenPoint origin, int32_t lift, bool wide) {
    const int32_t src = record->object_index;
    if (src >= kFieldActors) {
        return;
    }
    // An owner index out of range gives a null slot, which hit_quad checks before it tracks
    // targets.
    FieldActorSlot *slot = record->owner_slot < kFieldActorSlots ? &g_field_actor_slots[record->owner_slot] : nullptr;
    Trigger g{*record, *part, slot, g_field_object_states[src], src, origin, lift, wide, {}};
    if (kind == FIELD_FRAME_PIECE_SOUND) {
        sound(g);
        return;
    }
    // The rotation uses the matrix loaded at the time, so the part's matrix must still be loaded
    // when this is called.
    field_rotate_effect_piece_points(record, piece, wide, g.r);
    switch (kind) {
    case FIELD_FRAME_PIECE_HIT_QUAD: hit_quad(g); break;
    case FIELD_FRAME_PIECE_ACTION_QUAD: action_quad(g); break;
    case FIELD_FRAME_PIECE_FRAME_ACTION: frame_action(g); break;
    default: break;
    }
}
