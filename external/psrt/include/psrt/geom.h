#pragma once
// The console geometry library's set-up.

// Sets the coprocessor's projection and depth-cue defaults.
void InitGeom();
