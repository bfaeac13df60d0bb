#pragma once
// The disc library's entry that the mixer calls for its disc-audio input.

#include "psrt/cd.h"
