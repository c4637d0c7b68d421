# Turns the built-in parts file into a source file, so the programs carry it and need no
# source tree at run time. Called with -DIN=file.toml -DOUT=file.cpp.
file(READ ${IN} text)
set(delimiter "kolbrix_parts")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw string's delimiter")
endif()
file(WRITE ${OUT}.tmp
  "// Generated from resources/parts/pic14.toml by cmake/embed_parts.cmake; edit that file.\n"
  "#include \"chip/parts_catalogue.h\"\n\n"
  "namespace kolbrix {\n\n"
  "std::string_view builtInPartsText()\n{\n"
  "    static constexpr char text[] = R\"${delimiter}(${text})${delimiter}\";\n"
  "    return {text, sizeof text - 1};\n}\n\n"
  "}  // namespace kolbrix\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
