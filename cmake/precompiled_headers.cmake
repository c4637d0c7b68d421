# Precompiled headers, one per kind of file: every GoogleTest file parses the same 75 K lines
# of headers, every Qt Test file 200 K, every window file most of Qt Widgets. The first target
# of a kind precompiles them and the others reuse its header; this works because the flags and
# defines within a kind are the same, and GCC refuses a header that does not fit them
# (-Winvalid-pch, an error with -Werror).
set(kolbrix_pch_gtest <gtest/gtest.h> <algorithm> <filesystem> <fstream> <functional> <optional>
    <sstream> <string> <vector>)
set(kolbrix_pch_qttest <QtTest> <QtWidgets> <functional> <memory> <optional> <string> <vector>)
set(kolbrix_pch_qt <QtWidgets> <functional> <memory> <optional> <string> <vector>)

function(kolbrix_precompiled_headers target kind)
  get_property(owner GLOBAL PROPERTY kolbrix_pch_owner_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${kolbrix_pch_${kind}})
    set_property(GLOBAL PROPERTY kolbrix_pch_owner_${kind} ${target})
  endif()
  # A program's or test's own files give moc nothing (a test includes its .moc itself): the
  # empty file automoc compiles would only load the header, a second each.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
