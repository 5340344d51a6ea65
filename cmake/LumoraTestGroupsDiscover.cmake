# Run by ctest before the tests (see lumora_test_groups in Lumora.cmake): lists the tests of one
# GoogleTest executable and registers one ctest test per group of its suites, so that the tests of
# a group share one process start instead of paying one each.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_PREFIX, TEST_TIMEOUT, TEST_GROUP_SECONDS (seconds of tests a
# group; 0: a process per suite), TEST_ENVIRONMENT (a ;-list), TEST_COSTS (the suites' seconds).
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

# Every process pays the sanitizer runtime's, Qt's and the first window's start (about two processor
# seconds in the GUI executables), so the suites of one executable run in groups of about this many
# seconds of tests: small suites together, a larger one alone, cut into shards of about this size (a
# test per sample file, say) so that it does not become the one long test that the others wait for.
# The groups start costliest first, so that a run on two processors ends on short groups. Each
# group is labelled with its suites: `ctest -L BassPlayerTest`.
set(per_group 60)
if(DEFINED TEST_GROUP_SECONDS AND NOT TEST_GROUP_SECONDS STREQUAL "")
  set(per_group ${TEST_GROUP_SECONDS})
endif()
# 0: each suite alone, a large one in shards of the usual size.
set(one_per_suite FALSE)
if(per_group EQUAL 0)
  set(one_per_suite TRUE)
  set(per_group 60)
endif()
set(script "")
set(group_suites)
set(group_count 0)
set(group_ms 0)

# Each suite's seconds in a run on two processors, from TEST_COSTS ("<suite> <seconds>" lines, see
# scripts/suite-seconds); a suite that is not there counts a second a test.
if(DEFINED TEST_COSTS AND EXISTS "${TEST_COSTS}")
  file(STRINGS "${TEST_COSTS}" cost_lines)
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ #]+) ([0-9]+)(\\.([0-9]))?[0-9]*$")
      set(tenths 0)
      if(CMAKE_MATCH_4)
        set(tenths ${CMAKE_MATCH_4})
      endif()
      math(EXPR "ms_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2} * 1000 + ${tenths} * 100")
    endif()
  endforeach()
endif()
math(EXPR per_group_ms "${per_group} * 1000")

# add_group(<name> <filter> <tests> <milliseconds> <labels> <extra environment>)
# COST makes ctest start the costliest groups first: the group's seconds and its process start.
# The time-out is TEST_TIMEOUT or five times the group's seconds, whichever is longer, so that a
# test that hangs ends its group within minutes.
macro(add_group name filter tests ms labels extra)
  math(EXPR cost "(${ms} + 999) / 1000 + 2")
  math(EXPR limit "${cost} * 5")
  if(limit LESS TEST_TIMEOUT)
    set(limit ${TEST_TIMEOUT})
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
    add_group("${name}" "${filter}" ${group_count} ${group_ms} "${group_suites}" "")
    set(group_suites)
    set(group_count 0)
    set(group_ms 0)
  endif()
endmacro()

foreach(suite IN LISTS suites)
  set(count ${count_${suite}})
  if(DEFINED "ms_${suite}")
    set(ms ${ms_${suite}})
  else()
    math(EXPR ms "${count} * 1000")
  endif()
  math(EXPR shards "(${ms} + ${per_group_ms} - 1) / ${per_group_ms}")
  if(shards GREATER count)
    set(shards ${count})
  endif()
  if(shards GREATER 1)
    flush_group()
    math(EXPR last "${shards} - 1")
    math(EXPR per "(${count} + ${shards} - 1) / ${shards}")
    math(EXPR per_ms "${ms} / ${shards}")
    foreach(index RANGE ${last})
      math(EXPR shown "${index} + 1")
      add_group("${TEST_PREFIX}${suite}/${shown}of${shards}" "${suite}.*" ${per} ${per_ms} "${suite}"
        ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    math(EXPR total "${group_ms} + ${ms}")
    if(one_per_suite OR total GREATER per_group_ms)
      flush_group()
    endif()
    list(APPEND group_suites "${suite}")
    math(EXPR group_count "${group_count} + ${count}")
    math(EXPR group_ms "${group_ms} + ${ms}")
  endif()
endforeach()
flush_group()
file(WRITE "${CTEST_FILE}" "${script}")
