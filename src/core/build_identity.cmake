# Writes the build identity source: run at every build, rewrites the file only when it changes.
# In: SOURCE_DIR, OUTPUT, BUILD_TYPE.
set(unknown 0000000000000000000000000000000000000000)
set(revision ${unknown})
set(psrt ${unknown})
set(changes false)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse HEAD
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0 AND out MATCHES "^[0-9a-f]+$")
    set(revision ${out})
  endif()
  # The console run-time layer lives in the tree; its revision is the last change made to it.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%H -- external/psrt
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0 AND out MATCHES "^[0-9a-f]+$")
    set(psrt ${out})
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND NOT out STREQUAL "")
    set(changes true)
  endif()
endif()
if(BUILD_TYPE STREQUAL "")
  set(BUILD_TYPE unknown)
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT [[
// Written by the build; do not edit.
#include "src/core/build_identity.h"

const char kesh_build_revision[] = "@revision@";
const bool kesh_build_local_changes = @changes@;
const char kesh_build_type[] = "@BUILD_TYPE@";
const char kesh_build_psrt_revision[] = "@psrt@";
]] @ONLY)
