# Writes a SPIR-V file as a C++ byte array:
#   cmake -DINPUT=file.spv -DOUTPUT=file.cpp -DSYMBOL=name -DNAMESPACE=ns -P this.
file(READ ${INPUT} words HEX)
string(LENGTH "${words}" digits)
math(EXPR remainder "${digits} % 8")
if(NOT NAMESPACE)
  message(FATAL_ERROR "no NAMESPACE for ${SYMBOL}")
endif()
if(digits EQUAL 0 OR NOT remainder EQUAL 0)
  message(FATAL_ERROR "${INPUT} is not whole 32-bit SPIR-V words")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${words}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT} at build time.\n"
  "#include <cstddef>\n#include <cstdint>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "extern const uint8_t ${SYMBOL}[];\nextern const size_t ${SYMBOL}_size;\n\n"
  "// Vulkan reads shader code as 32-bit words.\n"
  "alignas(4) const uint8_t ${SYMBOL}[] = {\n    ${bytes}\n};\n"
  "const size_t ${SYMBOL}_size = sizeof ${SYMBOL};\n\n"
  "}  // namespace ${NAMESPACE}\n")
