#pragma once
// Changing the field's scene, and resetting what a scene leaves behind.

// Clears the scene state's map and object numbers, the colour-lookup selector and the field's fade mode, and
// re-initialises the text windows.
void field_scene_reset();
