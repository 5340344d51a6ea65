# Run by ctest before the tests (see lumora_test_groups in Lumora.cmake): lists the tests of one
# GoogleTest executable and registers one ctest test per test suite, so that a suite's tests share
# one process start instead of paying one each.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_PREFIX, TEST_TIMEOUT, TEST_ENVIRONMENT (a ;-list).
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${TEST_ENVIRONMENT} "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result
  TIMEOUT 120)
if(NOT listing_result EQUAL 0)
  file(WRITE "${CTEST_FILE}"
    "add_test(\"${TEST_PREFIX}LISTING_FAILED\" \"${CMAKE_COMMAND}\" -E false)\n"
    "message(WARNING \"${TEST_EXECUTABLE} --gtest_list_tests failed (${listing_result})\")\n")
  return()
endif()

# Comments (a parameter's value, a type) may hold any character: drop them before the split.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends with "." (a comment may follow);
  # test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  [^ ]")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

# A large suite (a test per sample file, say) is cut into shards of about this many tests, so that
# it does not become the one long test that the others wait for.
set(per_shard 8)
set(script "")
foreach(suite IN LISTS suites)
  set(count ${count_${suite}})
  math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 2)
    set(name "${TEST_PREFIX}${suite}")
    string(APPEND script
      "add_test(\"${name}\" \"${TEST_EXECUTABLE}\" \"--gtest_filter=${suite}.*\")\n"
      "set_tests_properties(\"${name}\" PROPERTIES TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT \"${TEST_ENVIRONMENT}\")\n")
  else()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      math(EXPR shown "${index} + 1")
      set(name "${TEST_PREFIX}${suite}/${shown}of${shards}")
      string(APPEND script
        "add_test(\"${name}\" \"${TEST_EXECUTABLE}\" \"--gtest_filter=${suite}.*\")\n"
        "set_tests_properties(\"${name}\" PROPERTIES TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT "
        "\"${TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}\")\n")
    endforeach()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
