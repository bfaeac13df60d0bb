# Helpers that give every library, program, test, benchmark and fuzz target the same shape.

# Every program links one definition of each function. A test double takes the place of a library of the
# product by being the only definition in its program: the library of doubles names the libraries it
# replaces (REPLACES of kesh_library, or kesh_replace_libraries), and so may a program (REPLACES of
# kesh_test, kesh_bench and kesh_fuzz). A program that links such a library, directly or through others,
# then links none of the replaced libraries: the libraries' links to each other read the program's list
# (kesh_replaceable_links), and the program's own links and link groups lose the replaced ones once every
# target is known (kesh_finish_targets). Where doubles stand for a part of a library, that part is a library
# of its own (kesh_library_part), which every link group holding its library holds.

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

# kesh_replace_libraries(target lib...): `target` (a program, or a library of doubles) stands in place of
# these libraries in every program that links it.
function(kesh_replace_libraries target)
  set_property(TARGET ${target} APPEND PROPERTY KESH_REPLACED_LIBRARIES ${ARGN})
endfunction()

# kesh_library(name SOURCES ... [LIBS ...] [PUBLIC_INCLUDES ...] [REPLACES ...])
# Sources include project headers by their path from the project root. REPLACES: the libraries whose
# doubles these are.
function(kesh_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_INCLUDES;REPLACES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${A_PUBLIC_INCLUDES})
  kesh_replaceable_links(libs ${A_LIBS})
  target_link_libraries(${name} PUBLIC ${libs})
  kesh_replace_libraries(${name} ${A_REPLACES})
endfunction()

# kesh_library_part(name OF parent SOURCES ... [LIBS ...] [PUBLIC_INCLUDES ...]): sources of `parent` in a library of their own, so
# that a test program can replace them by doubles and keep the rest of `parent`. Whatever links `parent`
# links the part. A part that calls other libraries (LIBS) calls back into its parent too: it links it and
# joins every link group that holds it. A part that calls nothing (a double's answers) comes after them.
function(kesh_library_part name)
  cmake_parse_arguments(A "" "OF" "SOURCES;LIBS;PUBLIC_INCLUDES" ${ARGN})
  kesh_library(${name} SOURCES ${A_SOURCES} LIBS ${A_LIBS} PUBLIC_INCLUDES ${A_PUBLIC_INCLUDES})
  kesh_part_of(${name} ${A_OF})
endfunction()

# kesh_parts_of_sources(parent source...): each of these sources of `parent` in a part of its own, named
# parent_STEM (the source's name without its extension), with the links of `parent`.
function(kesh_parts_of_sources parent)
  get_target_property(sources ${parent} SOURCES)
  get_target_property(links ${parent} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(source ${ARGN})
    list(REMOVE_ITEM sources ${source})
    get_filename_component(stem ${source} NAME_WE)
    kesh_library_part(${parent}_${stem} OF ${parent} SOURCES ${source} LIBS ${links})
  endforeach()
  set_property(TARGET ${parent} PROPERTY SOURCES ${sources})
endfunction()

# kesh_part_of(part parent): the library `part` is a part of `parent`, as kesh_library_part makes one.
function(kesh_part_of part parent)
  kesh_replaceable_links(links ${part})
  target_link_libraries(${parent} PUBLIC ${links})
  get_target_property(calls ${part} LINK_LIBRARIES)
  if(calls)
    kesh_replaceable_links(links ${parent})
    target_link_libraries(${part} PUBLIC ${links})
    set_property(GLOBAL APPEND PROPERTY KESH_PARTS_OF_${parent} ${part})
  endif()
endfunction()

# kesh_test(name SOURCES ... [LIBS ...] [REPLACES ...] [LABELS ...] [ENV ...] [TIMEOUT seconds] [LONG]
#           [ONE_PROCESS test])
# One GoogleTest program; every test in it is registered with CTest under its own name. REPLACES: the
# libraries whose doubles LIBS brings.
# LABELS: gpu (needs the X server and Vulkan), qt, tsan (also run in the ThreadSanitizer build).
# LONG: the program holds tests that run for half a minute or more; CTest starts them first, so that a run
# from a clean checkout (without CTest's timings of an earlier run) does not wait on them at its end.
# ONE_PROCESS: the program's tests share what their suite makes once (a whole game's run, say), so CTest
# runs them all in one process, as the one test of this name, instead of making it again for each.
# TIMEOUT is for the plain build (the whole program's with ONE_PROCESS); the sanitizer builds multiply it.
function(kesh_test name)
  cmake_parse_arguments(A "LONG" "TIMEOUT;ONE_PROCESS" "SOURCES;LIBS;REPLACES;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  kesh_replace_libraries(${name} ${A_REPLACES})
  # The C++ library right after the test framework's archives: their references to the standard string's
  # members are then met by the library itself, not by the first of our archives whose objects hold an
  # inline copy, which would bring that object and its own references into a program that replaced them.
  target_link_libraries(${name} PRIVATE ${A_LIBS} kesh_test_support GTest::gtest GTest::gmock GTest::gtest_main stdc++)
  # The Vulkan driver leaks on purpose and SDL unloads it before the leak report, so its
  # allocations cannot be told apart by module: graphics tests check memory errors, not leaks.
  if("gpu" IN_LIST A_LABELS AND KESH_SANITIZE STREQUAL "address")
    list(APPEND A_ENV "ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${KESH_TEST_TIME_FACTOR}")
  math(EXPR discovery_timeout "60 * ${KESH_TEST_TIME_FACTOR}")
  if("tsan" IN_LIST A_LABELS)
    set_property(GLOBAL APPEND PROPERTY KESH_TSAN_TESTS ${name})
  endif()
  # Each test runs through scripts/lib/test_temp.sh, which gives it a temporary folder of its own when
  # scripts/test asks for one and fails it if it leaves a file there (test discovery takes the program's
  # emulator as the command that runs it).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/lib/test_temp.sh)
  set(cost 0)
  if(A_LONG)
    set(cost 1000)
  endif()
  if(A_ONE_PROCESS)
    add_test(NAME ${A_ONE_PROCESS} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${A_ONE_PROCESS} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${cost} LABELS "${A_LABELS}"
                         ENVIRONMENT "${A_ENV}")
    return()
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES TIMEOUT ${A_TIMEOUT})
  # Test discovery loses the semicolons of list-valued properties (a second label or environment entry
  # would become a property of its own), so labels and environment are set on the discovered tests by a
  # file CTest includes after them; gtest_discover_tests names the tests in <name>_TESTS.
  # Discovery counts a test as skipped when its output holds a skip line anywhere, and a suite whose set-up
  # failed marks its tests skipped too (and ends with status 1): only output that ends with the list of
  # skipped tests, nothing failed after it, is a skip.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${script}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${A_LABELS}]==] ENVIRONMENT [==[${A_ENV}]==]\n"
    "                       COST ${cost}\n"
    [=[                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] [0-9]+ tests?, listed below:(\n\\[  SKIPPED \\] [^\n]+)+\n*$")]=]
    "\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# kesh_bench(name SOURCES ... [LIBS ...] [REPLACES ...]): a Google Benchmark program run by scripts/bench.
function(kesh_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;REPLACES" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  kesh_replace_libraries(bench_${name} ${A_REPLACES})
  target_link_libraries(bench_${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

# kesh_fuzz(name SOURCES ... [LIBS ...] [REPLACES ...]): a libFuzzer target, built only in the fuzzer build.
function(kesh_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;REPLACES" ${ARGN})
  if(KESH_SANITIZE STREQUAL "fuzzer")
    add_executable(fuzz_${name} ${A_SOURCES})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    kesh_replace_libraries(fuzz_${name} ${A_REPLACES})
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY KESH_FUZZ_TARGETS fuzz_${name})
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

# The targets that `dir` and the folders below it define.
function(kesh_targets_below var dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kesh_targets_below(below ${sub})
    list(APPEND found ${below})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# `lib` with the parts made of it, less the replaced libraries, into `var` (appended).
function(kesh_with_parts var lib replaced)
  set(out ${${var}})
  if(NOT lib IN_LIST replaced)
    list(APPEND out ${lib})
    get_property(parts GLOBAL PROPERTY KESH_PARTS_OF_${lib})
    foreach(part ${parts})
      kesh_with_parts(out ${part} "${replaced}")
    endforeach()
  endif()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# The libraries that `lib` links, by name (read once).
function(kesh_links_of var lib)
  get_property(known GLOBAL PROPERTY KESH_LINKS_OF_${lib} SET)
  if(NOT known)
    set(names)
    if(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
        if(links)
          kesh_linked_names(names "${links}")
        endif()
      endif()
    endif()
    set_property(GLOBAL PROPERTY KESH_LINKS_OF_${lib} "${names}")
  endif()
  get_property(names GLOBAL PROPERTY KESH_LINKS_OF_${lib})
  set(${var} "${names}" PARENT_SCOPE)
endfunction()

# `members` of a link group with every library that both is linked by them and links them, directly or
# through others (a library outside the group on both sides of it would be a cycle the build refuses).
function(kesh_close_group var members replaced)
  set(todo ${members})
  set(around)
  while(todo)
    list(POP_FRONT todo lib)
    kesh_links_of(links ${lib})
    foreach(next ${links})
      if(NOT next IN_LIST members AND NOT next IN_LIST around AND NOT next IN_LIST replaced AND TARGET ${next})
        list(APPEND around ${next})
        list(APPEND todo ${next})
      endif()
    endforeach()
  endwhile()
  set(group ${members})
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(lib ${around})
      if(lib IN_LIST group)
        continue()
      endif()
      kesh_links_of(links ${lib})
      foreach(next ${links})
        if(next IN_LIST group)
          list(APPEND group ${lib})
          set(grown TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${var} ${group} PARENT_SCOPE)
endfunction()

# A target's links of property `property` with each link group holding its libraries' parts and what it
# must hold besides (kesh_close_group), and for a program without the libraries it replaces.
function(kesh_settle_links target property replaced)
  get_target_property(links ${target} ${property})
  if(NOT links)
    return()
  endif()
  set(out)
  foreach(link ${links})
    if(link MATCHES "^\\$<LINK_GROUP:([A-Z_]+),(.*)>$")
      set(feature ${CMAKE_MATCH_1})
      string(REPLACE "," ";" members "${CMAKE_MATCH_2}")
      set(settled)
      foreach(member ${members})
        kesh_with_parts(settled ${member} "${replaced}")
      endforeach()
      list(REMOVE_DUPLICATES settled)
      kesh_close_group(settled "${settled}" "${replaced}")
      list(JOIN settled "," settled)
      list(APPEND out "$<LINK_GROUP:${feature},${settled}>")
    elseif(NOT link IN_LIST replaced)
      list(APPEND out "${link}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY ${property} "${out}")
endfunction()

# The libraries that a program's links name, as target names.
function(kesh_linked_names var links)
  set(out)
  foreach(link ${links})
    if(link MATCHES "^\\$<LINK_GROUP:[A-Z_]+,(.*)>$")
      string(REPLACE "," ";" members "${CMAKE_MATCH_1}")
      list(APPEND out ${members})
    elseif(link MATCHES ":([A-Za-z0-9_]+)>$")
      list(APPEND out ${CMAKE_MATCH_1})
    else()
      list(APPEND out ${link})
    endif()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# What `program` replaces: its own list and that of every library it links, directly or through others.
function(kesh_replaced_by var program)
  get_target_property(replaced ${program} KESH_REPLACED_LIBRARIES)
  if(NOT replaced)
    set(replaced "")
  endif()
  get_target_property(links ${program} LINK_LIBRARIES)
  kesh_linked_names(todo "${links}")
  set(seen)
  while(todo)
    list(POP_FRONT todo lib)
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(more ${lib} KESH_REPLACED_LIBRARIES)
    if(more)
      list(APPEND replaced ${more})
    endif()
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      kesh_linked_names(next "${links}")
      list(APPEND todo ${next})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES replaced)
  set(${var} "${replaced}" PARENT_SCOPE)
endfunction()

# The ThreadSanitizer build compiles only the programs whose tests it runs, the fuzzer build only its
# targets.
function(kesh_finish_targets)
  kesh_targets_below(targets ${PROJECT_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "UTILITY")
      # A library of test support that links doubles replaces what they replace, as its programs do, so
      # that its link groups and theirs agree.
      kesh_replaced_by(replaced ${target})
      set_property(TARGET ${target} PROPERTY KESH_REPLACED_LIBRARIES "${replaced}")
      kesh_settle_links(${target} LINK_LIBRARIES "${replaced}")
      if(NOT type STREQUAL "EXECUTABLE")
        kesh_settle_links(${target} INTERFACE_LINK_LIBRARIES "${replaced}")
      endif()
    endif()
  endforeach()

  get_property(tsan_tests GLOBAL PROPERTY KESH_TSAN_TESTS)
  add_custom_target(kesh_tsan_tests)
  if(tsan_tests)
    add_dependencies(kesh_tsan_tests ${tsan_tests})
  endif()
  # The fuzzer build compiles only its fuzz targets.
  get_property(fuzz_targets GLOBAL PROPERTY KESH_FUZZ_TARGETS)
  add_custom_target(kesh_fuzz_targets)
  if(fuzz_targets)
    add_dependencies(kesh_fuzz_targets ${fuzz_targets})
  endif()
endfunction()
