# Installs the build into a scratch prefix and checks that every program, manual page, menu
# entry, icon, completion and document lands where the package expects it, that each menu
# entry starts an installed program (the real board unless the entry is the simulator's),
# and that the installed programs run: each tells the
# project's version, and kolbrix-cli finds the simulated board.
# Run as `cmake -DBUILD=<build> -DGUI=ON|OFF -DVERSION=<version> -P check_install.cmake`.
cmake_minimum_required(VERSION 3.25)
set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
set(programs kolbrix-cli)
if(GUI)
  list(APPEND programs kolbrix kolbrix18 kolbrix-tester)
endif()
set(doc share/doc/kolbrix)
set(expected ${doc}/README.md ${doc}/docs/main-window.png ${doc}/examples/blink16f628.hex
             ${doc}/copyright ${doc}/changelog.Debian.gz share/bash-completion/completions/kolbrix-cli
             share/lintian/overrides/kolbrix)
foreach(program ${programs})
  list(APPEND expected bin/${program} share/man/man1/${program}.1.gz)
endforeach()
if(GUI)
  list(APPEND expected share/pixmaps/kolbrix.png share/metainfo/org.example.kolbrix.metainfo.xml
       share/applications/kolbrix.desktop share/applications/kolbrix18.desktop
       share/applications/kolbrix-tester.desktop share/applications/kolbrix-sim.desktop)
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
  file(STRINGS ${entry} name REGEX "^Name=")
  string(FIND "${exec}" "--port=sim" sim)
  if(name STREQUAL "Name=Kolbrix (Simulator)")
    if(sim EQUAL -1)
      message(FATAL_ERROR "${entry} does not start the simulated board")
    endif()
  elseif(NOT sim EQUAL -1)
    message(FATAL_ERROR "${entry} starts the simulated board, not the real port")
  endif()
endforeach()

foreach(program ${programs})
  execute_process(COMMAND ${prefix}/bin/${program} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "installed ${program} --version: ${rc} \"${out}\", expected \"${program} ${VERSION}\"")
  endif()
endforeach()
execute_process(COMMAND ${prefix}/bin/kolbrix-cli --port=sim --settings=${prefix}/none.ini search
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Progler")
  message(FATAL_ERROR "installed kolbrix-cli --port=sim search: ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${prefix})
