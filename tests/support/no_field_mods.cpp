// For programs that leave the resident program (and with it the field) out: the field's services to mod
// scripts, with no field running. No member, no money, and every change refused.
#include "game/src/overlays/field/runtime/mod_bridge.h"

uint32_t field_mod_money() { return 0; }
int32_t field_mod_add_money(int32_t) { return 0; }
int32_t field_mod_spend_money(int32_t) { return 0; }
int32_t field_mod_party_member(int32_t, int32_t *, int32_t *) { return 0; }
int32_t field_mod_heal(int32_t, int32_t) { return 0; }
