# Precompiled headers for the test programs: GoogleTest and the standard library headers that test files
# read are parsed once per build instead of once per file. Every target that includes GoogleTest reuses the
# header that qxtestpch makes (its -O1 does not keep a target built with -O2 from loading it). <windows.h>
# stays out: its A/W macros would rename functions in files that do not include it. Libraries and programs
# without GoogleTest go without: loading a precompiled header of the standard headers cost a small file more
# than parsing what it includes (measured), and their objects keep hitting the compiler cache.
set(QX_TEST_PCH_HEADERS <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <fstream> <functional>
    <istream> <map> <memory> <mutex> <optional> <ostream> <sstream> <string> <thread> <vector> <gtest/gtest.h>)

# Call once, after every folder of the tree has been added.
function(qx_precompile_test_headers)
  set(source ${CMAKE_BINARY_DIR}/qxtestpch.cpp)
  # Written only when it differs, so that configuring again does not rebuild it.
  file(CONFIGURE OUTPUT ${source} CONTENT "// Carries the test programs' precompiled headers; compiles to nothing.\n")
  add_library(qxtestpch OBJECT ${source})
  target_link_libraries(qxtestpch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(qxtestpch PRIVATE ${QX_TEST_COMPILE_OPTIONS})
  target_precompile_headers(qxtestpch PRIVATE ${QX_TEST_PCH_HEADERS})
  # The programs of qx_add_test and every other target of the tree that includes GoogleTest (it links it
  # directly): the other test programs, their support libraries.
  get_property(tests GLOBAL PROPERTY QX_TEST_PROGRAMS)
  qx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(type ${target} TYPE)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${dir} NORMALIZE in_tree)
    if(NOT in_tree OR target STREQUAL qxtestpch OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "(^|;)GTest::(gtest|gtest_main|gmock)(;|$)")
      list(APPEND tests ${target})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES tests)
  foreach(test ${tests})
    target_precompile_headers(${test} REUSE_FROM qxtestpch)
  endforeach()
endfunction()
