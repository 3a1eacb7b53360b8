# Test of the build step of QxLayers.cmake: a small project of two layers, built again after each change of
# a table. The step must run after every change of what the check reads (a file's text, a file added or
# removed, the layers), fail where the check fails, run again after a failure, and not run when nothing
# changed. A row is action|path|text|want: action write, remove or keep (touches nothing), want pass, fail
# or idle (not run).
# Input: QX_LAYERS (QxLayers.cmake), QX_CHECK (the check script), QX_WORK (an empty scratch folder).
cmake_policy(SET CMP0007 NEW)
set(ok_b "#ifndef LOW_B_H\n#define LOW_B_H\n#endif  // LOW_B_H\n")
set(up_b "#ifndef LOW_B_H\n#define LOW_B_H\n#include \"high/c.h\"\n#endif  // LOW_B_H\n")
set(ok_c "#ifndef HIGH_C_H\n#define HIGH_C_H\n#include \"low/b.h\"\n#endif  // HIGH_C_H\n")
set(up_cpp "#include \"high/c.h\"\n")
set(low_first "qx_add_layers(low high)\n")
set(high_first "qx_add_layers(high low)\n")
set(steps
  "write|low/b.h|${ok_b}|pass"
  "keep|||idle"
  "write|low/b.h|${up_b}|fail"
  "keep|||fail"
  "write|low/b.h|${ok_b}|pass"
  "write|low/a.cpp|${up_cpp}|fail"
  "remove|low/a.cpp||pass"
  "write|layers.cmake|${high_first}|fail"
  "write|layers.cmake|${low_first}|pass"
  "keep|||idle")

file(REMOVE_RECURSE ${QX_WORK})
set(src ${QX_WORK}/src)
set(build ${QX_WORK}/build)
file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(layer_step_case NONE)
include(cmake/QxLayers.cmake)
include(layers.cmake)
")
configure_file(${QX_LAYERS} ${src}/cmake/QxLayers.cmake COPYONLY)
configure_file(${QX_CHECK} ${src}/cmake/check_layers.cmake COPYONLY)
file(WRITE ${src}/layers.cmake "${low_first}")
file(WRITE ${src}/low/CMakeLists.txt "")
file(WRITE ${src}/high/CMakeLists.txt "")
file(WRITE ${src}/high/c.h "${ok_c}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${build} -G Ninja
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed: ${out}")
endif()

set(failures 0)
set(index 0)
foreach(step ${steps})
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${step}")
  list(GET fields 0 action)
  list(GET fields 1 path)
  list(GET fields 2 text)
  list(GET fields 3 want)
  if(action STREQUAL "write")
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE ${src}/${path} "${text}")
  elseif(action STREQUAL "remove")
    file(REMOVE ${src}/${path})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT out MATCHES "Checking that every include")
    set(got idle)
  elseif(rc EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL want)
    message(SEND_ERROR "step ${index} (${action} ${path}): got ${got}, want ${want}:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} step(s) wrong")
endif()
