#pragma once
// The script interface: the functions of the `kesh` table (hook handlers, the log, switches, options, the
// seed, the running field's money and party, the disc's files, byte buffers, random generators and planned
// byte edits) and the methods of "kesh.bytes" buffers, in every sandbox opened from then on.

namespace kesh::mods {

// Adds the interface to the scripting host's parts; a second call changes nothing.
void add_script_interface();

}  // namespace kesh::mods
