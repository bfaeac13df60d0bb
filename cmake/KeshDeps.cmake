# Third-party libraries: Debian's packages, plus SDL 3 and Dear ImGui prepared by scripts/deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network)

if(KESH_SDL3_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH ${KESH_SDL3_PREFIX})
endif()
find_package(SDL3 3.2 REQUIRED CONFIG)
if(TARGET SDL3::SDL3-static)
  set(KESH_SDL3_TARGET SDL3::SDL3-static)
else()
  set(KESH_SDL3_TARGET SDL3::SDL3)
endif()

# Lua 5.4 from the source package with our patch (scripts/deps), compiled into the program: the sandbox's
# instruction budget needs the patched interpreter's cheap count events.
set(KESH_LUA_DIR "" CACHE PATH "the patched Lua 5.4 sources (scripts/deps)")
if(NOT KESH_LUA_DIR OR NOT EXISTS ${KESH_LUA_DIR}/src/lua.hpp)
  message(FATAL_ERROR "KESH_LUA_DIR must name the patched Lua 5.4 sources (run scripts/deps)")
endif()
file(GLOB KESH_LUA_SOURCES ${KESH_LUA_DIR}/src/l*.c)
list(FILTER KESH_LUA_SOURCES EXCLUDE REGEX "/(lua|luac)\\.c$")
add_library(kesh_lua STATIC ${KESH_LUA_SOURCES})
target_include_directories(kesh_lua SYSTEM PUBLIC ${KESH_LUA_DIR}/src)
# As Debian builds it.
target_compile_definitions(kesh_lua PRIVATE LUA_COMPAT_5_3 LUA_USE_LINUX)
target_compile_options(kesh_lua PRIVATE -w)
target_link_libraries(kesh_lua PUBLIC m ${CMAKE_DL_LIBS})

# Dear ImGui core with its SDL 3 platform and SDL GPU renderer backends.
if(NOT KESH_IMGUI_DIR OR NOT EXISTS ${KESH_IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "KESH_IMGUI_DIR must name the Dear ImGui sources (run scripts/deps)")
endif()
add_library(kesh_imgui STATIC
  ${KESH_IMGUI_DIR}/imgui.cpp
  ${KESH_IMGUI_DIR}/imgui_draw.cpp
  ${KESH_IMGUI_DIR}/imgui_tables.cpp
  ${KESH_IMGUI_DIR}/imgui_widgets.cpp
  ${KESH_IMGUI_DIR}/backends/imgui_impl_sdl3.cpp
  ${KESH_IMGUI_DIR}/backends/imgui_impl_sdlgpu3.cpp)
target_include_directories(kesh_imgui SYSTEM PUBLIC ${KESH_IMGUI_DIR} ${KESH_IMGUI_DIR}/backends)
target_link_libraries(kesh_imgui PUBLIC ${KESH_SDL3_TARGET})
target_compile_options(kesh_imgui PRIVATE -w)

find_program(KESH_GLSLANG glslangValidator REQUIRED)
find_program(KESH_PYTHON3 python3 REQUIRED)
