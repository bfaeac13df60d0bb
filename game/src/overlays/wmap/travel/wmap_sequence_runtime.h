#pragma once
// The world map's step machines: a step is a function without arguments or result, and a step table's
// entries come from the overlay image.

using WmapSequenceStep = void (*)();
