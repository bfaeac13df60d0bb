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

# Lua 5.4, linked statically so the program carries its own interpreter.
find_path(KESH_LUA_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.4 REQUIRED)
find_library(KESH_LUA_LIBRARY NAMES liblua5.4.a lua5.4 REQUIRED)
add_library(kesh_lua INTERFACE)
target_include_directories(kesh_lua SYSTEM INTERFACE ${KESH_LUA_INCLUDE_DIR})
target_link_libraries(kesh_lua INTERFACE ${KESH_LUA_LIBRARY} m ${CMAKE_DL_LIBS})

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
