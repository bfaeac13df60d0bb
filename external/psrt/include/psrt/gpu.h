#pragma once
// The console graphics library.

// Sets the library's debug level; returns the previous one.
int SetGraphDebug(int level);
