# The MinGW runtime is linked dynamically (one C++ runtime and heap per process) and copied beside the programs.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}")
    find_file(path_found ${dll} PATHS /usr/${TOOLCHAIN_PREFIX}/lib NO_CACHE REQUIRED)
    set(path ${path_found})
  endif()
  list(APPEND QX_RUNTIME_DLLS ${path})
endforeach()
file(MAKE_DIRECTORY ${QX_BIN_DIR})
file(COPY ${QX_RUNTIME_DLLS} DESTINATION ${QX_BIN_DIR})
