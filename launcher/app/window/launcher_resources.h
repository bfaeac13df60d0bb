#pragma once
// The launcher's built-in resources (":/launcher/..."): texts' translations, the theme and its pictures.

namespace kesh::launcher {

// Registers the resources with Qt, once; every reader calls it before it opens one. The program links
// the resource set named "launcher", so a test program can link a set of its own in its place.
void ensure_launcher_resources();

}  // namespace kesh::launcher
