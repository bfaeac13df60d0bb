#pragma once
// Fakes of everything around the host core's life cycle, for the tests that run it in this process:
// each records its call in one trace (in call order) and answers what the test set.

#include <string>
#include <vector>

namespace fake {

extern std::vector<std::string> trace;

// Answers.
extern int disc_root_result;   // kesh_native_cd_set_disc_root
extern std::string disc_root;  // kesh_native_cd_get_disc_root
extern int gpu_init_result;
extern int tesk_result;
extern int disc_folder_result;  // kesh_native_check_disc_folder
extern int quit_requested;
extern int vsync_result;  // VSync for modes >= 0
extern int legacy_profile;
extern int remaster_found;
extern std::string remaster_root;
extern const char *session_folder;

// Observations that are not in the trace.
extern std::vector<int> vsync_modes;
extern int label_frames;
extern std::string session_end;

// What the boot routine and each game state do (null: nothing).
extern void (*boot)();
extern void (*run_state)();
extern void (*tesk_start)();  // what the sound driver's start (which loads the resident program) does before it answers

// Back to the defaults above, with an empty trace.
void reset();

}  // namespace fake
