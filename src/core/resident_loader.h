#pragma once
// The resident program loader and the units streamed from the disc.

// Reads the resident executable ("SLPS_033.82", a PS-X EXE) from the disc folder, places its image at its
// console load address and decodes the resident unit. 0, also when it was loaded already; -1 with a line on
// the error stream when the file is missing or is not the executable this build expects. An image whose unit
// refuses what it names stops the game from inside the decode.
int kesh_native_load_resident(const char *disc_root);

// Says whether `root` can be the extracted disc before anything reads from it: a folder that holds the resident
// executable. 0, or -1 after one line that names the folder (`given`: it came from the command line, else from
// KESH_DISC_PATH or the disc layer's default), what keeps it from being the disc, and what to give instead.
int kesh_native_check_disc_folder(const char *root, bool given);

// Called by the disc layer after it placed `size` bytes of resource `resource` at `destination`; decodes
// the unit when the resource is an overlay image that has one. An image shorter than its unit stops the
// game with the error status.
void kesh_native_unit_streamed(int resource, void *destination, int size);

// Test hook: the next kesh_native_load_resident reads the file again.
void kesh_native_resident_forget_for_test();
