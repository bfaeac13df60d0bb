#pragma once
// The partner-save reader's globals that its unit's bindings fill from the overlay image. The screen's code is not
// built yet, so the bindings hold every one of them; its copy of the card library's list state is a
// CardScreen, as the other card screens keep theirs.

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"

struct FieldItemRecord;

extern CardScreen g_niki_card_screen;
