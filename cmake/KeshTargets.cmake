# Helpers that give every library, program, test, benchmark and fuzz target the same shape.

# Every program links one definition of each function. A test double takes the place of a library of the
# product by being the only definition in its program: the program names the libraries its doubles replace
# (REPLACES of kesh_test, kesh_bench and kesh_fuzz, or kesh_replace_libraries), and then neither the program
# nor any library it links brings a replaced library in. The libraries' links to each other read the
# program's list for that (kesh_replaceable_links).

# kesh_replaceable_links(var lib...): `lib...` as links that a program replacing one of them goes without.
function(kesh_replaceable_links var)
  set(out)
  foreach(lib ${ARGN})
    if(lib MATCHES "^[A-Za-z0-9_]+$")
      list(APPEND out "$<$<NOT:$<IN_LIST:${lib},$<TARGET_PROPERTY:KESH_REPLACED_LIBRARIES>>>:${lib}>")
    else()
      list(APPEND out "${lib}")
    endif()
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# kesh_replace_libraries(target lib...): `target` links doubles of its own in place of these libraries.
function(kesh_replace_libraries target)
  set_property(TARGET ${target} APPEND PROPERTY KESH_REPLACED_LIBRARIES ${ARGN})
endfunction()

# kesh_without_replaced(var replaced_list lib...): `lib...` without the replaced libraries, also inside link
# groups.
function(kesh_without_replaced var replaced)
  set(out)
  foreach(lib ${ARGN})
    if(lib IN_LIST replaced)
      continue()
    endif()
    if(lib MATCHES "^\\$<LINK_GROUP:")
      foreach(r ${replaced})
        string(REGEX REPLACE "([:,])${r}(,|>)" "\\1\\2" lib "${lib}")
        string(REPLACE ",," "," lib "${lib}")
        string(REPLACE ",>" ">" lib "${lib}")
      endforeach()
    endif()
    list(APPEND out "${lib}")
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# kesh_library(name SOURCES ... [LIBS ...] [PUBLIC_INCLUDES ...])
# Sources include project headers by their path from the project root.
function(kesh_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${A_PUBLIC_INCLUDES})
  kesh_replaceable_links(libs ${A_LIBS})
  target_link_libraries(${name} PUBLIC ${libs})
endfunction()

# kesh_test(name SOURCES ... [LIBS ...] [REPLACES ...] [LABELS ...] [ENV ...] [TIMEOUT seconds] [LONG])
# One GoogleTest program; every test in it is registered with CTest under its own name. REPLACES: the
# libraries whose doubles LIBS brings.
# LABELS: gpu (needs the X server and Vulkan), qt, tsan (also run in the ThreadSanitizer build).
# LONG: the program holds tests that run for a minute or more; CTest starts them first, so that a run
# from a clean checkout (without CTest's timings of an earlier run) does not wait on them at its end.
function(kesh_test name)
  cmake_parse_arguments(A "LONG" "TIMEOUT" "SOURCES;LIBS;REPLACES;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  kesh_replace_libraries(${name} ${A_REPLACES})
  kesh_without_replaced(libs "${A_REPLACES}" ${A_LIBS})
  target_link_libraries(${name} PRIVATE ${libs} kesh_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # The Vulkan driver leaks on purpose and SDL unloads it before the leak report, so its
  # allocations cannot be told apart by module: graphics tests check memory errors, not leaks.
  if("gpu" IN_LIST A_LABELS AND KESH_SANITIZE STREQUAL "address")
    list(APPEND A_ENV "ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if("tsan" IN_LIST A_LABELS)
    set_property(GLOBAL APPEND PROPERTY KESH_TSAN_TESTS ${name})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${A_TIMEOUT})
  # Test discovery loses the semicolons of list-valued properties (a second label or environment entry
  # would become a property of its own), so labels and environment are set on the discovered tests by a
  # file CTest includes after them; gtest_discover_tests names the tests in <name>_TESTS.
  set(cost 0)
  if(A_LONG)
    set(cost 1000)
  endif()
  if(A_LABELS OR A_ENV OR A_LONG)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${script}
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${A_LABELS}]==] ENVIRONMENT [==[${A_ENV}]==]\n"
      "                       COST ${cost})\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# kesh_bench(name SOURCES ... [LIBS ...] [REPLACES ...]): a Google Benchmark program run by scripts/bench.
function(kesh_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;REPLACES" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  kesh_replace_libraries(bench_${name} ${A_REPLACES})
  kesh_without_replaced(libs "${A_REPLACES}" ${A_LIBS})
  target_link_libraries(bench_${name} PRIVATE ${libs} benchmark::benchmark)
endfunction()

# kesh_fuzz(name SOURCES ... [LIBS ...] [REPLACES ...]): a libFuzzer target, built only in the fuzzer build.
function(kesh_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;REPLACES" ${ARGN})
  if(KESH_SANITIZE STREQUAL "fuzzer")
    add_executable(fuzz_${name} ${A_SOURCES})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    kesh_replace_libraries(fuzz_${name} ${A_REPLACES})
    kesh_without_replaced(libs "${A_REPLACES}" ${A_LIBS})
    target_link_libraries(fuzz_${name} PRIVATE ${libs})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

include(GoogleTest)

function(kesh_add_areas)
  foreach(dir ${ARGN})
    # Globbed so that a new area's CMakeLists.txt makes the next build configure again.
    file(GLOB present CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    if(present)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Every folder below `parent` that has a CMakeLists.txt, in name order. The glob is on the CMakeLists.txt
# files themselves, so adding one to an existing folder makes the next build configure again.
function(kesh_add_subfolders parent)
  file(GLOB lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(child ${list_file} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

# The ThreadSanitizer build compiles only the programs whose tests it runs.
function(kesh_finish_targets)
  get_property(tsan_tests GLOBAL PROPERTY KESH_TSAN_TESTS)
  add_custom_target(kesh_tsan_tests)
  if(tsan_tests)
    add_dependencies(kesh_tsan_tests ${tsan_tests})
  endif()
endfunction()
