# The include check on a small tree of its own: an include across layers is refused whether
# it names the folder or climbs to it, and an allowed one passes either way.
# Run as `cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake`.
cmake_minimum_required(VERSION 3.25)

function(expect_check name expected_output)
  set(src ${WORK}/${name}/src)
  file(REMOVE_RECURSE ${WORK}/${name})
  foreach(file ${ARGN})
    string(REPLACE "=" ";" parts ${file})
    list(GET parts 0 path)
    list(GET parts 1 line)
    file(WRITE ${src}/${path} "${line}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${src} -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(expected_output STREQUAL "")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${name}: refused, but should pass:\n${error}")
    endif()
  elseif(result EQUAL 0)
    message(FATAL_ERROR "${name}: passed, but should say \"${expected_output}\"")
  else()
    # message() wraps its lines.
    string(REGEX REPLACE "[ \t\n]+" " " flat "${error}")
    string(FIND "${flat}" "${expected_output}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: refused without \"${expected_output}\":\n${error}")
    endif()
  endif()
endfunction()

set(tree "appmodel/app_model.h=#pragma once" "base/hex_text.h=#pragma once")
expect_check(named "src/device/workflow.cpp: includes appmodel/app_model.h, but device may not use the appmodel layer"
  ${tree} "device/workflow.cpp=#include \"appmodel/app_model.h\"")
expect_check(climbing "src/device/workflow.cpp: includes appmodel/app_model.h, but device may not use the appmodel layer"
  ${tree} "device/workflow.cpp=#include \"../appmodel/app_model.h\"")
expect_check(climbing_deeper "src/device/workflow.cpp: includes appmodel/app_model.h"
  ${tree} "device/workflow.cpp=#include \"./../base/../appmodel/app_model.h\"")
expect_check(outside "src/device/workflow.cpp: includes ../../tests/bench.h, which is outside src"
  ${tree} "device/workflow.cpp=#include \"../../tests/bench.h\"")
expect_check(allowed "" ${tree} "device/workflow.cpp=#include \"../base/hex_text.h\"" "device/progress.cpp=#include \"base/hex_text.h\"")
