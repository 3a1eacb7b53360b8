# GoogleTest from Debian's sources, built with the cross toolchain; one CTest test per test binary.
enable_testing()
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(${CMAKE_CURRENT_LIST_DIR}/QxTestOrder.cmake)
# The ordering is tested on a small project of its own (its tests run on the build machine).
add_test(NAME test_order_test
  COMMAND ${CMAKE_COMMAND} -DQX_ORDER=${CMAKE_SOURCE_DIR}/cmake/QxTestOrder.cmake
          -DQX_WORK=${CMAKE_BINARY_DIR}/test_order_test -P ${CMAKE_SOURCE_DIR}/cmake/tests/test_order_test.cmake)

# Synthesized speech for the tests that need real speech: made by the build, so the tools are required.
find_program(QX_ESPEAK_NG espeak-ng REQUIRED)
find_program(QX_SOX sox REQUIRED)

# The English data (context, corpus and references, natural sentence sets): pass it to a test program as
# QX_ENGLISH_DATA_PATH. The test command makes it beside its build once the corpus tools are linked (it is a
# cold run's longest single step); the test english_data waits for that and makes it where it failed (at once
# done when it is there), and its failure fails the English tests.
set(QX_ENGLISH_DATA ${CMAKE_BINARY_DIR}/english)
add_test(NAME english_data COMMAND ${CMAKE_SOURCE_DIR}/tools/english-test-data.sh)
# Its training programs may each run longer than the hang watch of tools/wine-run.sh allows a test.
set_tests_properties(english_data PROPERTIES FIXTURES_SETUP english_data TIMEOUT 1800 ENVIRONMENT QX_HANG_SECONDS=)
# qx_uses_english_data(<test>...): the tests start once english_data has passed; when it fails they do not
# run and count as failed.
function(qx_uses_english_data)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED english_data)
endfunction()

# A test program's own files are compiled with less optimisation: they are mostly GoogleTest's macros,
# costly to optimise and quick to run either way; the code under test keeps the build type's flags.
set(QX_TEST_COMPILE_OPTIONS $<$<CONFIG:Checked>:-O1>)
# They go without a precompiled header: one of GoogleTest and the standard headers made a test group cost
# about 1.5 times the processor time of parsing them in it (measured in pairs), and a file that used it and
# nothing else cost as much as a small group without it.

# A test that types, moves the focus or the pointer, hooks, or looks for windows of the desktop runs on a
# desktop of its own (testing/own_desktop.cpp), so that it needs no lock for what is one per desktop and
# runs beside the others: QX_OWN_DESKTOP stands for the Wine runner and the program that gives it the
# desktop, in front of the test program in its command (qx_add_test: OWN_DESKTOP).
set(QX_OWN_DESKTOP ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:qxowndesktop>)

# qx_add_test(<name> [OWN_DESKTOP] SOURCES <files...> LIBS <targets...> [PARTS <part>=<filter>...]): every
# test links the shared test support. PARTS runs the program's cases as several CTest tests, so that CTest
# runs them side by side and a lock holds only the cases that need it: <name>_<part> runs the cases of its
# GoogleTest filter (patterns joined by ":"), and <name> every case that no part names, so no case is lost
# when the program gains one. A property set on <name> holds for that rest only; a part's is set on its name.
function(qx_add_test name)
  cmake_parse_arguments(ARG "OWN_DESKTOP" "" "SOURCES;LIBS;PARTS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QX_TEST_COMPILE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qxtestsupport GTest::gtest_main GTest::gmock)
  # A target's name as the command is run through the Wine runner; a file after the desktop's program is not.
  set(command ${name})
  if(ARG_OWN_DESKTOP)
    set(command ${QX_OWN_DESKTOP} $<TARGET_FILE:${name}>)
  endif()
  set(tests "")
  set(named "")
  foreach(part ${ARG_PARTS})
    string(FIND "${part}" "=" cut)
    if(cut LESS 1)
      message(FATAL_ERROR "qx_add_test(${name}): a part is <part>=<filter>, not \"${part}\"")
    endif()
    string(SUBSTRING "${part}" 0 ${cut} part_name)
    math(EXPR cut "${cut} + 1")
    string(SUBSTRING "${part}" ${cut} -1 filter)
    if(filter STREQUAL "" OR filter MATCHES "-")
      message(FATAL_ERROR "qx_add_test(${name}): part ${part_name} needs a filter of cases to run")
    endif()
    add_test(NAME ${name}_${part_name} COMMAND ${command} --gtest_filter=${filter} WORKING_DIRECTORY ${QX_BIN_DIR})
    list(APPEND tests ${name}_${part_name})
    string(APPEND named ":${filter}")
  endforeach()
  if(named)
    string(SUBSTRING "${named}" 1 -1 named)
    add_test(NAME ${name} COMMAND ${command} --gtest_filter=-${named} WORKING_DIRECTORY ${QX_BIN_DIR})
  else()
    add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${QX_BIN_DIR})
  endif()
  list(APPEND tests ${name})
  # Full GoogleTest output: a program killed at its time-out shows the case that was running. A program
  # with a skipped test shows as skipped, and the test command fails on it.
  set_tests_properties(${tests} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  qx_start_locked_tests_first()
endfunction()
