# Unity builds: each target's C++ files are compiled in groups, one object per group, so the headers a group's
# files share are parsed once and the templates they share (GoogleTest's above all) are instantiated once.
# CMake's own unity build writes absolute paths into its group files, which would give every clone its own
# compiler-cache entries; these group files name their sources relative to the source tree (added to the
# target's include directories), so clones share the cache as they do for single files.
#
# Files in one group share one translation unit: names local to a file (static functions, unnamed namespaces,
# macros) must differ between the files of a target. A file that cannot share one is marked with the source
# property QX_NO_UNITY in its folder; a file with its own compile options, definitions or object dependencies
# stays alone too, and so does a file whose includes bring <windows.h> after an earlier file of its group read a
# header that declares one of the names <windows.h> renames (GetClassName, GetUserName, DeleteFile).
option(QX_UNITY_BUILD "Compile each target's C++ files in groups" ON)
set(QX_UNITY_GROUP_SIZE 24 CACHE STRING "Files per group of a unity build")

function(qx_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qx_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qx_source_may_join target dir file out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT file MATCHES "\\.cpp$" OR NOT EXISTS ${file})
    return()
  endif()
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${file} NORMALIZE in_tree)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${file} NORMALIZE in_build)
  if(NOT in_tree OR in_build)
    return()
  endif()
  foreach(property QX_NO_UNITY COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES OBJECT_DEPENDS
                   GENERATED)
    get_source_file_property(value ${file} DIRECTORY ${dir} ${property})
    if(value)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Call once, after every folder of the tree has been added.
function(qx_unity_build)
  if(NOT QX_UNITY_BUILD)
    return()
  endif()
  qx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(kept)
    set(joined)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        list(APPEND kept ${source})
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
      qx_source_may_join(${target} ${dir} ${file} may_join)
      if(may_join)
        list(APPEND joined ${file})
      else()
        list(APPEND kept ${file})
      endif()
    endforeach()
    list(LENGTH joined count)
    if(count LESS 2)
      continue()
    endif()
    # As few groups as the size allows, the files spread evenly over them: 25 files make groups of 13 and 12,
    # not 24 and 1.
    math(EXPR groups "(${count} + ${QX_UNITY_GROUP_SIZE} - 1) / ${QX_UNITY_GROUP_SIZE}")
    set(group 0)
    set(content "")
    set(placed 0)
    set(units)
    foreach(file ${joined})
      cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR placed "${placed} + 1")
      # Group g ends after file (g + 1) * count / groups, rounded up.
      math(EXPR group_end "((${group} + 1) * ${count} + ${groups} - 1) / ${groups}")
      if(placed EQUAL group_end)
        set(unit ${CMAKE_BINARY_DIR}/unity/${target}_${group}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
        list(APPEND units ${unit})
        math(EXPR group "${group} + 1")
        set(content "")
      endif()
    endforeach()
    # The files stay listed in the target, compiled only through their group.
    set_source_files_properties(${joined} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${joined} ${units})
    set_property(TARGET ${target} APPEND PROPERTY INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR})
  endforeach()
endfunction()

# The helper itself is tested on a small program of its own (built and run on the build machine).
add_test(NAME unity_build_test
  COMMAND ${CMAKE_COMMAND} -DQX_UNITY=${CMAKE_SOURCE_DIR}/cmake/QxUnityBuild.cmake
          -DQX_WORK=${CMAKE_BINARY_DIR}/unity_build_test -P ${CMAKE_SOURCE_DIR}/cmake/tests/unity_build_test.cmake)
