# Warnings, the source-path mapping and sanitizer flags shared by every target of the project.
add_compile_options(-Wall -Wextra)
# Log lines name the source file by its path in the repository, not where this checkout sits.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(KESH_SANITIZE STREQUAL "address")
  set(_kesh_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # -O1 as the sanitizer advises: the reports stay exact and the instrumented build compiles in about
  # half the time.
  add_compile_options(-O1 ${_kesh_san})
  add_link_options(${_kesh_san})
  add_compile_definitions(KESH_ASAN=1)
elseif(KESH_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(KESH_TSAN=1)
elseif(KESH_SANITIZE STREQUAL "fuzzer")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzzer build needs clang (CC=clang CXX=clang++)")
  endif()
  # Every sanitizer report ends the run, as in the test build, so that a finding is never passed over.
  set(_kesh_san -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_kesh_san})
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(KESH_ASAN=1 KESH_FUZZING=1)
elseif(NOT KESH_SANITIZE STREQUAL "")
  message(FATAL_ERROR "unknown KESH_SANITIZE '${KESH_SANITIZE}'")
endif()

# How many times longer this build's tests take than the plain build's for the same work: the time limits of
# tests (CTest's) and of the programs and events they wait for (tests/support/time_limits.h) are given for
# the plain build and multiplied by it. Kept in the cache for scripts/test, which tells a program of the plain
# build that starts this build's programs.
if(KESH_SANITIZE STREQUAL "address")
  set(factor 4)
elseif(KESH_SANITIZE STREQUAL "thread")
  set(factor 8)
else()
  set(factor 1)
endif()
set(KESH_TEST_TIME_FACTOR ${factor} CACHE INTERNAL "how many times longer this build's tests take than the plain build's")
