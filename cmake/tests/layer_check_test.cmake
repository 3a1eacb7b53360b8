# Test of check_layers.cmake: a small tree of layers and one include per case; the check must pass or fail
# as the table says. Input: QX_CHECK (the script), QX_WORK (an empty scratch folder).
# A row is path|include line|want, checked against the layer list "low", "testing", "high" (each may use
# every earlier one), or path|include line|want|layer list ("/" ends a line of the list).
# The tree's headers carry the guards their paths ask for.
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
  # A path with ".." inside it counts where it leads.
  "low/a.cpp|#include \"low/../high/c.h\"|fail"
  "low/a.cpp|#include <low/sub/../../high/c.h>|fail"
  "high/a.cpp|#include \"high/../low/b.h\"|pass"
  # Every kind of source file is checked.
  "low/a.inl|#include \"high/c.h\"|fail"
  "low/a.c|#include \"high/c.h\"|fail"
  "low/a.c|#include \"low/b.h\"|pass"
  # A header named by a macro cannot be checked, so it is refused.
  "low/a.cpp|#include HIGH_HEADER|fail"
  "low/a.cpp|  # include LOW_HEADER  // even a harmless one|fail"
  # Resource scripts include headers too.
  "low/a.rc|#include \"high/c.h\"|fail"
  "low/a.rc|#include \"low/b.h\"|pass"
  # The header beside a layer's folder, named as the folder, belongs to that layer.
  "low.h|#include \"high/c.h\"|fail"
  "low.h|#include \"low/b.h\"|pass"
  "high.h|#include \"low.h\"|pass"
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
  # What follows "tests:" only the layer's tests may use (a fixture shared from its "testing" folder too).
  "high/tests/a_test.cpp|#include \"side/d.h\"|pass|low/side/testing/high: low tests: side"
  "high/testing/fixture.h|#include \"side/d.h\"|pass|low/side/testing/high: low tests: side"
  "high/a.cpp|#include \"side/d.h\"|fail|low/side/testing/high: low tests: side"
  "high/bench/a_bench.cpp|#include \"side/d.h\"|pass|low/side/testing/high: low tests: side"
  "high/tests/a_test.cpp|#include \"low/b.h\"|pass|low/side/testing/high: low tests: side"
  "high/tests/a_test.cpp|#include \"testing/t.h\"|pass|low/side/testing/high: low tests: side"
  "high/tests/a_test.cpp|#include \"side/d.h\"|pass|low/side/testing/high: tests: side"
  "high/a.cpp|#include \"low/b.h\"|fail|low/side/testing/high: tests: side"
  # Folders joined in one layer are named by any of them.
  "high/a.cpp|#include \"side/d.h\"|pass|low+side/testing/high: low"
  # A list naming a later or unknown layer is refused.
  "low/a.cpp|#include \"low/b.h\"|fail|low: high/testing/high"
  "low/a.cpp|#include \"low/b.h\"|fail|low/testing/high: nowhere"
  "low/a.cpp|#include \"low/b.h\"|fail|low/testing/high: tests: nowhere")
# The check also holds every header's include guard to its path: a row is path|text|want, under the list
# "low", "testing", "high".
set(guard_cases
  "low/g.h|#ifndef LOW_G_H\n#define LOW_G_H\n\n// What g is for.\n\n#endif  // LOW_G_H\n|pass"
  "low.h|#ifndef LOW_H\n#define LOW_H\n#endif  // LOW_H\n|pass"
  "low.h|#ifndef LOW_LOW_H\n#define LOW_LOW_H\n#endif  // LOW_LOW_H\n|fail"
  "low/two-part/g2.h|#ifndef LOW_TWO_PART_G2_H\n#define LOW_TWO_PART_G2_H\n#endif  // LOW_TWO_PART_G2_H\n|pass"
  # Directives inside the guard are not taken for it.
  "low/g.h|#ifndef LOW_G_H\n#define LOW_G_H\n#ifndef X\n#define X\n#endif\n#define N 4\n#endif  // LOW_G_H\n|pass"
  # A guard left from the header's old place, in any of its three lines.
  "low/g.h|#ifndef OLD_G_H\n#define OLD_G_H\n#endif  // OLD_G_H\n|fail"
  "low/g.h|#ifndef OLD_G_H\n#define LOW_G_H\n#endif  // LOW_G_H\n|fail"
  "low/g.h|#ifndef LOW_G_H\n#define OLD_G_H\n#endif  // LOW_G_H\n|fail"
  "low/g.h|#ifndef LOW_G_H\n#define LOW_G_H\n#endif  // OLD_G_H\n|fail"
  "low/g.h|#ifndef LOW_G_H\n#define LOW_G_H\n#endif\n|fail"
  "low/g.h|// What g is for.\n|fail"
  "low/g.h|#pragma once\n|fail"
  # A guard that names a file of the same name elsewhere.
  "high/g.h|#ifndef LOW_G_H\n#define LOW_G_H\n#endif  // LOW_G_H\n|fail")

# Writes the tree with <path> holding <text>, runs the check under <layer_list> and sets <out> to pass or fail.
function(run_check path text layer_list out)
  string(REPLACE "/" "\n" layer_lines "${layer_list}")
  file(REMOVE_RECURSE ${QX_WORK}/tree)
  foreach(header low/b.h:LOW_B_H side/d.h:SIDE_D_H high/c.h:HIGH_C_H testing/t.h:TESTING_T_H)
    string(REPLACE ":" ";" header "${header}")
    list(GET header 0 header_path)
    list(GET header 1 guard)
    file(WRITE ${QX_WORK}/tree/${header_path} "#ifndef ${guard}\n#define ${guard}\n#endif  // ${guard}\n")
  endforeach()
  file(WRITE ${QX_WORK}/tree/${path} "${text}")
  file(WRITE ${QX_WORK}/layers.txt "${layer_lines}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DQX_ROOT=${QX_WORK}/tree -DQX_LAYERS_FILE=${QX_WORK}/layers.txt
                          -P ${QX_CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    set(${out} pass PARENT_SCOPE)
  else()
    set(${out} fail PARENT_SCOPE)
  endif()
endfunction()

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
  set(text "${line}\n")
  if(path MATCHES "\\.h$")  # a header without its guard would fail for that
    string(MAKE_C_IDENTIFIER "${path}" guard)
    string(TOUPPER "${guard}" guard)
    set(text "#ifndef ${guard}\n#define ${guard}\n${line}\n#endif  // ${guard}\n")
  endif()
  run_check(${path} "${text}" "${layer_list}" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${path}: '${line}' under '${layer_list}': got ${got}, expected ${want}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
foreach(row ${guard_cases})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 path)
  list(GET fields 1 text)
  list(GET fields 2 want)
  run_check(${path} "${text}" "low/testing/high" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${path} holding\n${text}got ${got}, expected ${want}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
if(failed GREATER 0)
  message(FATAL_ERROR "${failed} case(s) of the layer check wrong")
endif()
