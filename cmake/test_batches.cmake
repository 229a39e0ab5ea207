# Script mode, run after a test program is linked: lists the program's cases and writes the CTest
# file that runs them, a test suite's cases in one process (in batches of at most BATCH cases).
# Starting a test program costs far more than most of its cases (the dynamic loader maps and
# relocates some 160 shared libraries; the sanitizers' start and leak check come on top), so one
# process a case spent most of the test run starting programs.
# Each test runs its program through RUNNER (tests/support/batch_run), which judges the batch by
# every case's own result: a case that exits, crashes or outlasts TIMEOUT seconds fails the batch,
# which names it and the cases that never ran. CTest's own time-out, a little longer, only
# catches a runner that hangs itself. A batch whose every case skipped shows as skipped (status
# 77); one with some skipped passes and names them in its output.
#   BIN     the test program             OUT    the CTest file to write
#   DIR     the tests' working folder    LABEL  their label
#   RUNNER  the batch runner             TIMEOUT  the seconds a batch may take
#   FILTER  a gtest filter of the cases to list (empty: all)
#   ALONE   a gtest filter of cases that run one to a process, each a test of its own, first
#           (the slow ones: nothing is gained by batching them, and they should start early)
#   BUSY_SLOTS  the CTest slots a test that keeps a processor busy takes (cmake/veldra.cmake,
#           veldra_weigh_tests); a test of only cases that WAITS (a gtest filter of cases that
#           mostly wait) names takes one. Without it, every test takes one.
#   PROPS   further test properties, name|value|name|value
#   BATCH   the most cases in one process
cmake_minimum_required(VERSION 3.25)

set(args --gtest_list_tests)
if(FILTER)
  list(APPEND args "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND "${BIN}" ${args} WORKING_DIRECTORY "${DIR}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BIN} --gtest_list_tests failed (${rc})")
endif()
# listing_of FILTER OUT: the program's listing of the cases that filter takes.
function(listing_of filter out_var)
  execute_process(COMMAND "${BIN}" --gtest_list_tests "--gtest_filter=${filter}" WORKING_DIRECTORY "${DIR}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BIN} --gtest_list_tests --gtest_filter=${filter} failed (${rc})")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
set(alone_names "")
if(ALONE)
  listing_of("${ALONE}" alone_listing)
endif()
set(wait_names "")
if(WAITS)
  listing_of("${WAITS}" wait_listing)
endif()

# The listing: "Suite." lines, then "  Case" lines; typed and parameterised ones carry a comment
# ("  # GetParam() = ...") that may hold any character, so comments go before the split.
function(parse_listing text out_var)
  string(REGEX REPLACE "  #[^\n]*" "" text "${text}")
  string(REPLACE ";" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(names "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$")
      # The listing names disabled cases too; they never run, so no batch waits for them.
      set(name "${suite}.${CMAKE_MATCH_1}")
      if(NOT name MATCHES "(^|[./])DISABLED_")
        list(APPEND names "${name}")
      endif()
    endif()
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

parse_listing("${listing}" names)
if(ALONE)
  parse_listing("${alone_listing}" alone_names)
endif()
if(WAITS)
  parse_listing("${wait_listing}" wait_names)
endif()

string(REPLACE "|" ";" props "${PROPS}")
math(EXPR ctest_timeout "${TIMEOUT} + 20")
set(common_props WORKING_DIRECTORY "${DIR}" LABELS "${LABEL}" TIMEOUT ${ctest_timeout} SKIP_RETURN_CODE 77 ${props})
set(script "")
# emit NAME CASES COST: the test of those cases (a list).
function(emit name cases cost)
  list(JOIN cases ":" filter)
  set(line "add_test([=[${name}]=] [==[${RUNNER}]==] ${TIMEOUT} [==[${BIN}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND line "set_tests_properties([=[${name}]=] PROPERTIES")
  foreach(p IN LISTS common_props)
    string(APPEND line " [==[${p}]==]")
  endforeach()
  if(BUSY_SLOTS)
    set(slots 1)
    foreach(c IN LISTS cases)
      if(NOT c IN_LIST wait_names)
        set(slots ${BUSY_SLOTS})
      endif()
    endforeach()
    string(APPEND line " PROCESSORS ${slots}")
  endif()
  if(cost)
    string(APPEND line " COST ${cost}")
  endif()
  string(APPEND line ")\n")
  set(script "${script}${line}" PARENT_SCOPE)
endfunction()

# The slow cases first, one a process; ctest starts tests of a higher cost first.
foreach(n IN LISTS names)
  if(n IN_LIST alone_names)
    emit("${n}" "${n}" 1000)
  endif()
endforeach()

# Every other case, in batches of consecutive cases of one suite.
set(batch "")
set(batch_suite "")
set(batch_count 0)
set(part 0)
function(flush)
  if(batch_count EQUAL 0)
    return()
  endif()
  math(EXPR next_part "${part} + 1")
  # A suite that fits one batch is named by its suite; a longer one by suite and part. The cases
  # are named one by one: a suite's pattern would also take its slow or end-to-end cases.
  if(part EQUAL 0 AND last_of_suite)
    set(name "${batch_suite}")
  else()
    set(name "${batch_suite}#${next_part}")
  endif()
  emit("${name}" "${batch}" "")
  set(script "${script}" PARENT_SCOPE)
  set(part ${next_part} PARENT_SCOPE)
  set(batch "" PARENT_SCOPE)
  set(batch_count 0 PARENT_SCOPE)
endfunction()

set(rest "")
foreach(n IN LISTS names)
  if(NOT n IN_LIST alone_names)
    list(APPEND rest "${n}")
  endif()
endforeach()
list(LENGTH rest count)
set(i 0)
foreach(n IN LISTS rest)
  string(REGEX REPLACE "\\.[^.]*$" "" suite "${n}")
  if(NOT suite STREQUAL batch_suite)
    set(batch_suite "${suite}")
    set(part 0)
  endif()
  list(APPEND batch "${n}")
  math(EXPR batch_count "${batch_count} + 1")
  # Is this the suite's last case? Then the batch ends here.
  math(EXPR i "${i} + 1")
  set(last_of_suite TRUE)
  if(i LESS count)
    list(GET rest ${i} following)
    string(REGEX REPLACE "\\.[^.]*$" "" following_suite "${following}")
    if(following_suite STREQUAL suite)
      set(last_of_suite FALSE)
    endif()
  endif()
  if(last_of_suite OR batch_count EQUAL BATCH)
    flush()
  endif()
endforeach()

file(WRITE "${OUT}" "${script}")
