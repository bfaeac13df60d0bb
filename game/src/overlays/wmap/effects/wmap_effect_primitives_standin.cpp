// Stand-in for the effect particle primitives until they are built: no motion runs and no particle draws.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"

void wmap_reset_actor_motions() {}
void wmap_update_particle_system(WmapSpriteActor *, WmapAnimationSlot *, int32_t, int32_t, int32_t, int32_t,
                                 uint32_t, WmapParticleConfig *) {}
void wmap_set_effect_model_transform(VECTOR *, SVECTOR *) {}
