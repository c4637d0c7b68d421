# Builds the English catalogue (every po/en/*.po, in name order) into a source file, so the
# programs carry their translations and need no locale installed to speak English.
# Called with -DFILES=a.po|b.po -DOUT=file.cpp.
string(REPLACE "|" ";" files "${FILES}")
list(SORT files)
set(text "")
foreach(f ${files})
  file(READ ${f} part)
  string(APPEND text "${part}\n")
endforeach()
set(delimiter "kolbrix_texts")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "po/en contains the raw string's delimiter")
endif()
file(WRITE ${OUT}.tmp
  "// Generated from po/en/*.po by cmake/embed_texts.cmake; edit those files.\n"
  "#include \"base/text_catalogue.h\"\n\n"
  "namespace kolbrix {\n\n"
  "std::string_view builtInEnglishCatalogueText()\n{\n"
  "    static constexpr char text[] = R\"${delimiter}(${text})${delimiter}\";\n"
  "    return {text, sizeof text - 1};\n}\n\n"
  "}  // namespace kolbrix\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
