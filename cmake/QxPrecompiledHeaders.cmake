# Precompiled headers for the test programs: GoogleTest and the standard library headers that test files
# read are parsed once per build instead of once per file. Every program of qx_add_test reuses the header
# that qxtestpch makes with the same flags. <windows.h> stays out: its A/W macros would rename functions in
# files that do not include it. Libraries and programs go without: loading a precompiled header of the
# standard headers cost a small file more than parsing what it includes (measured), and their objects keep
# hitting the compiler cache.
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
  get_property(tests GLOBAL PROPERTY QX_TEST_PROGRAMS)
  foreach(test ${tests})
    target_precompile_headers(${test} REUSE_FROM qxtestpch)
  endforeach()
endfunction()
