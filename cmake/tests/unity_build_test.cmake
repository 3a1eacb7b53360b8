# Test of QxUnityBuild.cmake: a small program built with the host compiler, groups of at most two files. Every file's
# function must reach the program, a file marked QX_NO_UNITY or with its own definitions must stay alone
# (two of them reuse a file-local name or need their definition), group files must name their sources
# relative to the source tree, and an edit of a grouped file must reach the program on the next build.
# Input: QX_UNITY (the helper), QX_WORK (an empty scratch folder).
file(REMOVE_RECURSE ${QX_WORK})
set(src ${QX_WORK}/src)
set(build ${QX_WORK}/build)
file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(unity_case CXX)
include(${QX_UNITY})
set(QX_UNITY_GROUP_SIZE 2)
add_executable(unity_case main.cpp a.cpp b.cpp c.cpp d.cpp lone.cpp defined.cpp)
set_source_files_properties(lone.cpp PROPERTIES QX_NO_UNITY ON)
set_source_files_properties(defined.cpp PROPERTIES COMPILE_DEFINITIONS VALUE=1000)
qx_unity_build()
")
file(WRITE ${src}/main.cpp "#include <cstdio>
int A(); int B(); int C(); int D(); int Lone(); int Defined();
int main() { std::printf(\"%d\", A() + B() + C() + D() + Lone() + Defined()); }
")
file(WRITE ${src}/a.cpp "namespace { int Local() { return 1; } }\nint A() { return Local(); }\n")
file(WRITE ${src}/b.cpp "namespace { int Other() { return 2; } }\nint B() { return Other(); }\n")
file(WRITE ${src}/c.cpp "int C() { return 3; }\n")
file(WRITE ${src}/d.cpp "int D() { return 10000; }\n")
file(WRITE ${src}/lone.cpp "namespace { int Local() { return 100; } }\nint Lone() { return Local(); }\n")
file(WRITE ${src}/defined.cpp "int Defined() { return VALUE; }\n")

function(build_and_run want)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build failed: ${out}")
  endif()
  execute_process(COMMAND ${build}/unity_case RESULT_VARIABLE rc OUTPUT_VARIABLE got)
  if(NOT rc EQUAL 0 OR NOT got STREQUAL want)
    message(FATAL_ERROR "the program printed '${got}' (exit ${rc}), want '${want}'")
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${build} -G Ninja -DCMAKE_CXX_COMPILER=g++
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed: ${out}")
endif()
build_and_run(11106)

file(GLOB groups ${build}/unity/*.cpp)
list(LENGTH groups count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "${count} group files, want 3 (main and a, b and c, d): ${groups}")
endif()
foreach(group ${groups})
  file(READ ${group} text)
  string(FIND "${text}" "${QX_WORK}" absolute)
  if(NOT absolute EQUAL -1 OR text MATCHES "lone|defined")
    message(FATAL_ERROR "${group} names an absolute path or a file that stays alone:\n${text}")
  endif()
endforeach()

file(WRITE ${src}/c.cpp "int C() { return 30; }\n")
build_and_run(11133)
