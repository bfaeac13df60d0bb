#pragma once
// The field camera.

// The per-frame update, after the actors have moved.
void field_camera_update();
