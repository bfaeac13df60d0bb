#pragma once
// The launcher program: the application, the data folder taken, the log opened and the window shown, until
// the event loop ends; its exit status.

namespace kesh::launcher {

int launcher_main(int argc, char **argv);

}  // namespace kesh::launcher
