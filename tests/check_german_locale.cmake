# What ctest hands every test (tests/german_locale.cmake): the C locale, whatever the
# developer's own is.
if(NOT "$ENV{LANG}" STREQUAL "C.UTF-8")
  message(FATAL_ERROR "LANG is \"$ENV{LANG}\", not C.UTF-8")
endif()
foreach(variable LANGUAGE LC_ALL LC_MESSAGES)
  if(DEFINED ENV{${variable}})
    message(FATAL_ERROR "${variable} is set: \"$ENV{${variable}}\"")
  endif()
endforeach()
