# Precompiled headers: the standard library headers that most files read (and GoogleTest for the test
# programs) are parsed once per build instead of once per file. Every C++ target of the tree reuses one of
# two precompiled headers, made by targets with the same flags: qxpch for programs and libraries, qxtestpch
# for the test programs of qx_add_test. <windows.h> stays out: its A/W macros would rename functions in the
# files that do not include it. Headers here add no code of their own (no <iostream>, whose static
# initialiser would go into every file).
set(QX_PCH_HEADERS <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <fstream> <functional>
    <istream> <map> <memory> <mutex> <optional> <ostream> <sstream> <string> <thread> <vector>)
set(QX_TEST_PCH_HEADERS ${QX_PCH_HEADERS} <gtest/gtest.h>)

# The C++ targets defined in dir and below it, within the source tree.
function(qx_collect_cxx_targets dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND "${sources}" MATCHES "\\.(cpp|cc|cxx)(;|$)")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${subdir}" inside)
    if(inside)
      qx_collect_cxx_targets(${subdir} more)
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Call once, after every folder of the tree has been added.
function(qx_precompile_headers)
  set(source ${CMAKE_BINARY_DIR}/qxpch.cpp)
  file(WRITE ${source} "// Carries the precompiled headers; compiles to nothing.\n")
  add_library(qxpch OBJECT ${source})
  target_precompile_headers(qxpch PRIVATE ${QX_PCH_HEADERS})
  add_library(qxtestpch OBJECT ${source})
  target_link_libraries(qxtestpch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(qxtestpch PRIVATE ${QX_TEST_COMPILE_OPTIONS})
  target_precompile_headers(qxtestpch PRIVATE ${QX_TEST_PCH_HEADERS})
  qx_collect_cxx_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target STREQUAL "qxpch" OR target STREQUAL "qxtestpch")
      continue()
    endif()
    get_target_property(is_test ${target} QX_TEST_PROGRAM)
    if(is_test)
      target_precompile_headers(${target} REUSE_FROM qxtestpch)
    else()
      target_precompile_headers(${target} REUSE_FROM qxpch)
    endif()
  endforeach()
endfunction()
