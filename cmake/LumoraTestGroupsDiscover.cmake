# Run by ctest before the tests (see lumora_test_groups in Lumora.cmake): lists the tests of one
# GoogleTest executable and registers one ctest test per group of its suites, so that the tests of
# a group share one process start instead of paying one each.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_PREFIX, TEST_TIMEOUT, TEST_GROUP_SIZE (tests a group; 0:
# a process per suite), TEST_ENVIRONMENT (a ;-list), TEST_COSTS (the groups' seconds, see add_group).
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

# Every process pays the sanitizer runtime's and Qt's start, so the suites of one executable run in
# groups of about this many tests: small suites together, a larger one alone, cut into shards of
# about this size (a test per sample file, say) so that it does not become the one long test that
# the others wait for. Each group is labelled with its suites: `ctest -L BassPlayerTest`.
set(per_group 32)
if(DEFINED TEST_GROUP_SIZE AND NOT TEST_GROUP_SIZE STREQUAL "")
  set(per_group ${TEST_GROUP_SIZE})
endif()
# 0: each suite alone, a large one in shards of eight.
set(one_per_suite FALSE)
if(per_group EQUAL 0)
  set(one_per_suite TRUE)
  set(per_group 8)
endif()
set(script "")
set(group_suites)
set(group_count 0)

# The seconds each group took in a run on two processors, from TEST_COSTS ("<test> <runs> <seconds>"
# lines, the form of ctest's own CTestCostData.txt, ending in "---").
if(DEFINED TEST_COSTS AND EXISTS "${TEST_COSTS}")
  file(STRINGS "${TEST_COSTS}" cost_lines)
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ ]+) [0-9]+ ([0-9.]+)$")
      set("seconds_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

# add_group(<name> <filter> <tests> <labels> <extra environment>)
# COST makes ctest start the costliest groups first, so that a run on few processors does not end
# with one long group alone: the group's seconds in TEST_COSTS, else its number of tests (about a
# second each). (ctest uses the times of its own earlier runs only for tests without a COST.) The
# time-out is TEST_TIMEOUT or a minute a test, whichever is longer.
macro(add_group name filter tests labels extra)
  math(EXPR limit "${tests} * 60")
  if(limit LESS TEST_TIMEOUT)
    set(limit ${TEST_TIMEOUT})
  endif()
  set(cost ${tests})
  if(DEFINED "seconds_${name}")
    set(cost "${seconds_${name}}")
  endif()
  string(APPEND script
    "add_test(\"${name}\" \"${TEST_EXECUTABLE}\" \"--gtest_filter=${filter}\")\n"
    "set_tests_properties(\"${name}\" PROPERTIES TIMEOUT ${limit} COST ${cost} LABELS \"${labels}\" "
    "ENVIRONMENT \"${TEST_ENVIRONMENT}${extra}\")\n")
endmacro()

macro(flush_group)
  if(group_suites)
    list(GET group_suites 0 first)
    list(GET group_suites -1 last)
    if(first STREQUAL last)
      set(name "${TEST_PREFIX}${first}")
    else()
      set(name "${TEST_PREFIX}${first}..${last}")
    endif()
    list(TRANSFORM group_suites APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" filter)
    add_group("${name}" "${filter}" ${group_count} "${group_suites}" "")
    set(group_suites)
    set(group_count 0)
  endif()
endmacro()

foreach(suite IN LISTS suites)
  set(count ${count_${suite}})
  if(count GREATER per_group)
    flush_group()
    math(EXPR shards "(${count} + ${per_group} - 1) / ${per_group}")
    math(EXPR last "${shards} - 1")
    math(EXPR per "(${count} + ${shards} - 1) / ${shards}")
    foreach(index RANGE ${last})
      math(EXPR shown "${index} + 1")
      add_group("${TEST_PREFIX}${suite}/${shown}of${shards}" "${suite}.*" ${per} "${suite}"
        ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    math(EXPR total "${group_count} + ${count}")
    if(one_per_suite OR total GREATER per_group)
      flush_group()
    endif()
    list(APPEND group_suites "${suite}")
    math(EXPR group_count "${group_count} + ${count}")
  endif()
endforeach()
flush_group()
file(WRITE "${CTEST_FILE}" "${script}")
