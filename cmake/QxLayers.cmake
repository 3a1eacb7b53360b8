# The layers of the system, lowest first, and the build step that holds them.
# A file may include headers of its own layer and of the layers its layer may use; any other include fails
# the build. A layer may use every layer listed before it, unless its entry names the ones it may use:
# "<folders>: <layer> <layer>..." (earlier layers, each named by one of its folders); it may then use those
# and, in turn, whatever they may use. The layer's tests (files under a "tests" folder, its benchmarks under
# "bench", and the fixtures other folders' tests share, under the layer's "testing" folder) may use the same,
# the shared test support in "testing", and the layers named after a second marker, "tests:", with what
# those may use: "<folders>: <layer>... tests: <layer>...". So what only a test needs is never allowed to
# production code.
# A file belongs to the longest layer folder it lies under; the header beside a layer folder that bears its
# name (platform/mfc.h) belongs to that layer. Includes count as the compiler resolves them, with "a/../b"
# read as "b", in every .h, .inl, .c, .cpp and .rc file; "#include MACRO" is refused. The same step fails
# on a header whose include guard does not follow its path (see cmake/check_layers.cmake).
#
# qx_add_layers(<layer>...) adds each layer's folders with add_subdirectory, in the order given. A layer is
# one folder, or several joined by "+" that may include each other.
function(qx_add_layers)
  foreach(layer ${ARGN})
    string(REGEX REPLACE ":.*$" "" folders "${layer}")
    string(STRIP "${folders}" folders)
    string(REPLACE "+" ";" dirs "${folders}")
    foreach(dir ${dirs})
      add_subdirectory(${dir})
    endforeach()
  endforeach()
  string(REPLACE ";" "\n" lines "${ARGN}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${lines}\n" @ONLY)
  # The check reads the layers' files and nothing else: it runs again when one of them, the list of them
  # (a file added, moved or removed), the layers or the check change.
  set(files "")
  foreach(layer ${ARGN})
    string(REGEX REPLACE ":.*$" "" folders "${layer}")
    string(STRIP "${folders}" folders)
    string(REPLACE "+" ";" dirs "${folders}")
    foreach(dir ${dirs})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.cpp
                                                ${CMAKE_SOURCE_DIR}/${dir}/*.inl ${CMAKE_SOURCE_DIR}/${dir}/*.c
                                                ${CMAKE_SOURCE_DIR}/${dir}/*.rc)
      list(APPEND files ${found})
      if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}.h)
        list(APPEND files ${CMAKE_SOURCE_DIR}/${dir}.h)
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  string(REPLACE ";" "\n" file_lines "${files}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layer_files.txt CONTENT "${file_lines}\n" @ONLY)
  set(checked ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${checked}
    COMMAND ${CMAKE_COMMAND} -DQX_ROOT=${CMAKE_SOURCE_DIR} -DQX_LAYERS_FILE=${CMAKE_BINARY_DIR}/layers.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${checked}
    DEPENDS ${files} ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_BINARY_DIR}/layer_files.txt
            ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that every include is of a layer the file may use" VERBATIM)
  add_custom_target(layering ALL DEPENDS ${checked})
endfunction()

# The check itself is tested on a small tree of its own (runs on the build machine, not under Wine).
add_test(NAME layer_check_test
  COMMAND ${CMAKE_COMMAND} -DQX_CHECK=${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
          -DQX_WORK=${CMAKE_BINARY_DIR}/layer_check_test -P ${CMAKE_SOURCE_DIR}/cmake/tests/layer_check_test.cmake)
# The build step runs again exactly when what the check reads changed (a small project of its own).
add_test(NAME layer_step_test
  COMMAND ${CMAKE_COMMAND} -DQX_LAYERS=${CMAKE_SOURCE_DIR}/cmake/QxLayers.cmake
          -DQX_CHECK=${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake -DQX_WORK=${CMAKE_BINARY_DIR}/layer_step_test
          -P ${CMAKE_SOURCE_DIR}/cmake/tests/layer_step_test.cmake)
