#pragma once
// Which build this is, fixed when the program is built: the source revision, whether the tree had
// local changes, the build type, and the revision of the console run-time layer it carries.

extern const char kesh_build_revision[];   // 40 hexadecimal digits
extern const bool kesh_build_local_changes;
extern const char kesh_build_type[];
extern const char kesh_build_psrt_revision[];  // 40 hexadecimal digits
