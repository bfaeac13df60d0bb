// Stand-in for the sound-driver glue until the driver's lock, register shadow and tick are built
// here: there is no driver to start, so starting always succeeds.
#include "src/audio/tesk_host.h"

int kesh_native_tesk_initialize(const char *) { return 0; }

void kesh_native_tesk_shutdown() {}
