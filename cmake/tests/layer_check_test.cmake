# Test of check_layers.cmake: a small tree of two layers, "low" below "high", and one include per case; the
# check must pass or fail as the table says. Input: QX_CHECK (the script), QX_WORK (an empty scratch folder).
set(cases
  "low/a.cpp|#include \"low/b.h\"|pass"
  "high/a.cpp|#include \"low/b.h\"|pass"
  "low/a.cpp|#include \"high/c.h\"|fail"
  "low/a.cpp|#include <high/c.h>|fail"
  "low/a.cpp|#include \"../high/c.h\"|fail"
  "low/sub/a.cpp|#include \"../../high/c.h\"|fail"
  "low/a.cpp|  #  include   <high/c.h>  // spaced|fail"
  "high/a.cpp|#include \"../low/b.h\"|pass"
  "low/a.cpp|#include \"b.h\"|pass"
  "low/a.cpp|#include <windows.h>|pass"
  "low/tests/a_test.cpp|#include \"testing/t.h\"|pass"
  "low/a.cpp|#include <testing/t.h>|fail")
set(failed 0)
foreach(row ${cases})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 path)
  list(GET fields 1 line)
  list(GET fields 2 want)
  file(REMOVE_RECURSE ${QX_WORK}/tree)
  file(WRITE ${QX_WORK}/tree/low/b.h "")
  file(WRITE ${QX_WORK}/tree/high/c.h "")
  file(WRITE ${QX_WORK}/tree/testing/t.h "")
  file(WRITE ${QX_WORK}/tree/${path} "${line}\n")
  file(WRITE ${QX_WORK}/layers.txt "low\ntesting\nhigh\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DQX_ROOT=${QX_WORK}/tree -DQX_LAYERS_FILE=${QX_WORK}/layers.txt
                          -P ${QX_CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${path}: '${line}': got ${got}, expected ${want}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
if(failed GREATER 0)
  message(FATAL_ERROR "${failed} case(s) of the layer check wrong")
endif()
