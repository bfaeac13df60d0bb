# psrt_add_shaders(target NAMESPACE ns SHADERS file ...): compiles each GLSL file (its stage from the
# extension) to SPIR-V with glslangValidator at build time and adds the words to `target` as a byte array in
# namespace `ns` named after the file, so the program carries its shaders: "clear.vert" becomes
# `ns::clear_vert_spv` with `ns::clear_vert_spv_size`.
set(PSRT_SPIRV_TO_SOURCE ${CMAKE_CURRENT_LIST_DIR}/spirv_to_source.cmake)

function(psrt_add_shaders target)
  cmake_parse_arguments(A "" "NAMESPACE" "SHADERS" ${ARGN})
  foreach(shader ${A_SHADERS})
    get_filename_component(name ${shader} NAME)
    string(REPLACE "." "_" symbol ${name})
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${shader})
    set(spirv ${CMAKE_CURRENT_BINARY_DIR}/shaders/${name}.spv)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/shaders/${symbol}_spv.cpp)
    add_custom_command(
      OUTPUT ${generated}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/shaders
      COMMAND ${KESH_GLSLANG} -V --quiet -o ${spirv} ${source}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${spirv} -DOUTPUT=${generated} -DSYMBOL=${symbol}_spv -DNAMESPACE=${A_NAMESPACE} -P ${PSRT_SPIRV_TO_SOURCE}
      DEPENDS ${source} ${PSRT_SPIRV_TO_SOURCE}
      COMMENT "SPIR-V of ${name}"
      VERBATIM)
    target_sources(${target} PRIVATE ${generated})
  endforeach()
endfunction()
