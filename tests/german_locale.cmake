# Read by ctest before it runs the tests: they speak German, as in the C locale, whatever the
# developer's own locale is. A test that wants English sets LANG or LC_ALL for itself or for
# the program it starts; LANG is the one set here, so that either wins.
foreach(variable LANGUAGE LC_ALL LC_MESSAGES LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_PAPER
                 LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION)
  unset(ENV{${variable}})
endforeach()
set(ENV{LANG} C.UTF-8)
