# Installs the build into a scratch prefix and checks that every program, menu entry, icon
# and document lands where the package expects it, and that each menu entry starts an
# installed program. Run as `cmake -DBUILD=<build> -DGUI=ON|OFF -P check_install.cmake`.
cmake_minimum_required(VERSION 3.25)
set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
set(expected bin/kolbrix-cli share/doc/kolbrix/README.md share/doc/kolbrix/docs/main-window.png
             share/doc/kolbrix/examples/blink16f628.hex)
if(GUI)
  list(APPEND expected bin/kolbrix bin/kolbrix18 bin/kolbrix-tester share/pixmaps/kolbrix.png
       share/applications/kolbrix.desktop share/applications/kolbrix18.desktop
       share/applications/kolbrix-tester.desktop)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB entries ${prefix}/share/applications/*.desktop)
foreach(entry ${entries})
  file(STRINGS ${entry} exec REGEX "^Exec=")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec}")
  if(NOT EXISTS ${prefix}/bin/${program})
    message(FATAL_ERROR "${entry} starts ${program}, which is not installed")
  endif()
endforeach()
file(REMOVE_RECURSE ${prefix})
