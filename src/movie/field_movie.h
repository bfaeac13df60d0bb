#pragma once
// The movies the field plays inside a scene.

// Stops any in-scene movie and releases its decoder.
void kesh_native_field_movie_shutdown();
