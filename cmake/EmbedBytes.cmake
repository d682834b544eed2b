# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -DHEADER=<include> -P EmbedBytes.cmake
# Writes a C++ source that defines `const uint8_t SYMBOL[]` with the bytes of INPUT and
# `const size_t SYMBOL##Size`, in namespace netglance, so that a resource file can be linked
# into the program as plain data and re-generated whenever the file changes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "EmbedBytes: ${INPUT} is empty")
endif()
# Sixteen bytes to a line keeps the generated file readable in a diff or a debugger.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "// Generated from ${input_name} at build time; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace netglance {\n\n"
  "const uint8_t ${SYMBOL}[] = {\n    ${bytes}\n};\n"
  "const size_t ${SYMBOL}Size = sizeof(${SYMBOL});\n\n"
  "}  // namespace netglance\n")
