# Test of check_layers.cmake: a small tree of layers and one include per case; the check must pass or fail
# as the table says. Input: QX_CHECK (the script), QX_WORK (an empty scratch folder).
# A row is path|include line|want, checked against the layer list "low", "testing", "high" (each may use
# every earlier one), or path|include line|want|layer list ("/" ends a line of the list).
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
  "low/a.cpp|#include <testing/t.h>|fail"
  # Resource scripts include headers too.
  "low/a.rc|#include \"high/c.h\"|fail"
  "low/a.rc|#include \"low/b.h\"|pass"
  # A layer that names what it may use: those layers, what they may use in turn, nothing else.
  "high/a.cpp|#include \"low/b.h\"|pass|low/side/testing/high: low"
  "high/a.cpp|#include \"side/d.h\"|fail|low/side/testing/high: low"
  "high/a.cpp|#include <side/d.h>|fail|low/side/testing/high: low"
  "high/a.cpp|#include \"../side/d.h\"|fail|low/side/testing/high: low"
  "high/a.cpp|#include \"low/b.h\"|pass|low/side: low/testing/high: side"
  "high/a.cpp|#include \"low/b.h\"|fail|low/side:/testing/high: side"
  "side/a.cpp|#include \"low/b.h\"|pass|low/side/testing/high: low"
  "high/tests/a_test.cpp|#include \"testing/t.h\"|pass|low/side/testing/high: low"
  "high/a.cpp|#include \"testing/t.h\"|fail|low/side/testing/high: low"
  "high/a.cpp|#include \"c.h\"|pass|low/side/testing/high: low"
  # Folders joined in one layer are named by any of them.
  "high/a.cpp|#include \"side/d.h\"|pass|low+side/testing/high: low"
  # A list naming a later or unknown layer is refused.
  "low/a.cpp|#include \"low/b.h\"|fail|low: high/testing/high"
  "low/a.cpp|#include \"low/b.h\"|fail|low/testing/high: nowhere")
set(failed 0)
foreach(row ${cases})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 path)
  list(GET fields 1 line)
  list(GET fields 2 want)
  list(LENGTH fields count)
  if(count GREATER 3)
    list(GET fields 3 layer_list)
  else()
    set(layer_list "low/testing/high")
  endif()
  string(REPLACE "/" "\n" layer_lines "${layer_list}")
  file(REMOVE_RECURSE ${QX_WORK}/tree)
  file(WRITE ${QX_WORK}/tree/low/b.h "")
  file(WRITE ${QX_WORK}/tree/side/d.h "")
  file(WRITE ${QX_WORK}/tree/high/c.h "")
  file(WRITE ${QX_WORK}/tree/testing/t.h "")
  file(WRITE ${QX_WORK}/tree/${path} "${line}\n")
  file(WRITE ${QX_WORK}/layers.txt "${layer_lines}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DQX_ROOT=${QX_WORK}/tree -DQX_LAYERS_FILE=${QX_WORK}/layers.txt
                          -P ${QX_CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${path}: '${line}' under '${layer_list}': got ${got}, expected ${want}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
if(failed GREATER 0)
  message(FATAL_ERROR "${failed} case(s) of the layer check wrong")
endif()
