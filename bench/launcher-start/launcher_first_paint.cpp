// The launcher program as it ships, with its first paint noted (see first_paint.h).
#include "bench/launcher-start/first_paint.h"
#include "launcher/app/window/launcher_main.h"

int main(int argc, char **argv) { return kesh::launcher::launcher_main(argc, argv); }
