# Tests that hold the same lock (RESOURCE_LOCK) run one after another, so each lock's tests are a chain, and
# the longest (desktop) is the longest chain of the test command: locked tests are given a cost that makes
# CTest start them before the others, which fill the slots the chains leave. CTest's timings of an earlier
# run, when there are any, take the cost's place.
# qx_start_locked_tests_first(): call in a folder that adds tests (qx_add_test does); the costs are set when
# the folder's file has been read, after its locks.
set(QX_LOCKED_TEST_COST 1000)
function(qx_start_locked_tests_first)
  cmake_language(DEFER GET_CALL qx_locked_tests_first call)
  if(NOT call)
    cmake_language(DEFER ID qx_locked_tests_first CALL qx_cost_locked_tests)
  endif()
endfunction()
function(qx_cost_locked_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} RESOURCE_LOCK locks)
    if(locks)
      set_tests_properties(${test} PROPERTIES COST ${QX_LOCKED_TEST_COST})
    endif()
  endforeach()
endfunction()

