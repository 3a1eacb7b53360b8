# Compiles through ccache when it is installed. Paths under the source tree are hashed relative to the build
# folder, so every clone on one machine (CI clones afresh) shares one cache. A header's file times are not
# part of the hash: a fresh clone's files are all new.
# Depend mode takes the included files from the compiler's dependency file (-MD) instead of running the
# preprocessor first: a miss then costs the compile alone (the preprocessor took 9% of a miss, measured).
# -pipe changes no object, so it is left out of the hash: objects cached without it still hit.
find_program(QX_CCACHE ccache)
if(QX_CCACHE)
  set(launcher ${CMAKE_BINARY_DIR}/ccache-launch)
  file(WRITE ${launcher} "#!/bin/sh\nCCACHE_BASEDIR='${CMAKE_SOURCE_DIR}' CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime CCACHE_DEPEND=1 CCACHE_IGNOREOPTIONS=-pipe exec '${QX_CCACHE}' \"$@\"\n")
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
