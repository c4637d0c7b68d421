# Builds text files into a source file as one function returning their bytes, so the programs
# need no source tree at run time. The bytes are written as a list of numbers: compilers cap
# the length of a string literal (clang's 64 KB), not of an array.
# Called with -DFILES=a|b (joined with a newline between) -DOUT=file.cpp -DHEADER=folder/x.h
# -DFUNCTION=name -DNOTE="what it is generated from".
string(REPLACE "|" ";" files "${FILES}")
list(SORT files)
set(hex "")
foreach(f ${files})
  file(READ ${f} part HEX)
  if(hex)
    string(APPEND hex "0a")
  endif()
  string(APPEND hex "${part}")
endforeach()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Thirty-two bytes a line keeps the file readable in an editor.
string(REGEX REPLACE "(('[^']*',){32})" "\\1\n        " bytes "${bytes}")
file(WRITE ${OUT}.tmp
  "// Generated from ${NOTE} by cmake/embed_text.cmake; edit those files.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace kolbrix {\n\n"
  "std::string_view ${FUNCTION}()\n{\n"
  "    static constexpr char text[] = {\n        ${bytes}'\\0'};\n"
  "    return {text, sizeof text - 1};\n}\n\n"
  "}  // namespace kolbrix\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
