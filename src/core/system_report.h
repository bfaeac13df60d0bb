#pragma once
// The system report: a plain-text description of the machine and the run's setup, written next to
// the other report files in three steps. Nothing is written without a report prefix.

#include <cstddef>

struct SDL_GPUDevice;

// Creates the report: the build, system, disc, remaster and settings sections.
void kesh_native_diagnostics_describe_system(const char *disc_root, const char *settings_path);
// Appends graphics, displays, audio and controllers once graphics started (`device` may be null).
void kesh_native_diagnostics_describe_platform(SDL_GPUDevice *device);
// Appends why graphics did not start, and the displays.
void kesh_native_diagnostics_describe_graphics_failure(const char *error);

// The rest of the first line of `file` that begins with `key` (one pair of surrounding quotes
// dropped, at most 511 characters) into `value`; false when no line has the key.
bool kesh_native_report_keyed_value(const char *file, const char *key, char *value, size_t size);
