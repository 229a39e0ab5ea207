# Each subsystem folder is one static library made of every .cpp below it, so that a new
# source file needs no CMake edit. Folders named in EXCLUDE (sub-libraries) are left out. Sources
# in the folders named in ALONE compile one to a unit: the windows and screens there follow one
# pattern and give their file-local parts the same names (k_controls, kDefaultRect, act).
function(veldra_library name)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS;EXCLUDE;PRIVATE_DEPS;ALONE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  foreach(dir IN LISTS ARG_ALONE)
    set(alone ${srcs})
    list(FILTER alone INCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "library ${name} has no sources")
  endif()
  add_library(${name} STATIC ${srcs})
  if(NOT ARG_NO_PCH)
    veldra_common_pch(${name})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  veldra_link_check(${name})
endfunction()

# Compiles the given sources of a target CMAKE_UNITY_BUILD_BATCH_SIZE to a unit, in units of their
# own named <prefix>_1, <prefix>_2, ...: a target built so takes units only from the groups it is
# given (set_target_properties(... UNITY_BUILD_MODE GROUP)), and a source in no group compiles
# alone. For a library whose objects programs take apart (a unit's objects come as one).
function(veldra_unity_groups prefix)
  set(n 0)
  set(group 0)
  foreach(src IN LISTS ARGN)
    if(n EQUAL 0)
      math(EXPR group "${group} + 1")
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${prefix}_${group})
    math(EXPR n "(${n} + 1) % ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
  endforeach()
endfunction()

# The standard headers nearly every source opens, parsed once a target instead of once a source.
# Targets whose sources carry their own code-generation flags (the codecs' vector kernels) opt out:
# a precompiled header must be made with the flags of every source that takes it.
function(veldra_common_pch target)
  target_precompile_headers(${target} PRIVATE <algorithm> <array> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
                            <functional> <memory> <string> <string_view> <utility> <vector>)
  veldra_no_false_string_warnings(${target})
endfunction()

# With the standard headers precompiled, or several sources compiled as one, gcc 12 no longer
# treats the library's inlined code as system code and reports its known false -Warray-bounds /
# -Wstringop-* inside std::string, which -Werror would stop. The clang tree keeps these checks,
# and its sanitizers catch real overflows.
function(veldra_no_false_string_warnings target)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
endfunction()

# Every object of a library linked with only the libraries its DEPS name: the link fails when the
# library calls into a layer above it, or into one its DEPS leave out, even where no include
# shows it (a function declared low and defined high). The layer check's own configure turns the
# programs off: a link cycle stops them at generation, and the check reports that cycle itself.
option(VELDRA_LINK_CHECK "Build the link check programs (build/<tree>/link_check/)" ON)
function(veldra_link_check lib)
  if(NOT VELDRA_LINK_CHECK)
    return()
  endif()
  add_executable(${lib}_link_check ${PROJECT_SOURCE_DIR}/cmake/link_check_main.cpp)
  target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  set_target_properties(${lib}_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_check)
endfunction()

# One GoogleTest program per test folder, made of every .cpp in it; each test carries the label
# and any further test PROPERTIES given as name/value pairs (e.g. FIXTURES_REQUIRED). E2E names a
# gtest filter of whole-program runs in the folder, which carry the label e2e instead and run one
# case to a test. The other cases run a suite's cases to a process (cmake/test_batches.cmake);
# ALONE names a gtest filter of slow cases that run one to a process all the same, started first;
# WAITS one of suites that mostly wait (for servers, child programs, time-outs): their tests take
# one CTest slot, not two (veldra_weigh_tests).
function(veldra_test_folder name)
  cmake_parse_arguments(ARG "" "LABEL;E2E;ALONE;WAITS" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} veldra_test_support veldra_test_main)
  # The test framework's header is most of a test file's compile time; the support library's
  # precompiled copy serves every test program (they share its compile flags).
  target_precompile_headers(${name} REUSE_FROM veldra_test_support)
  # Test files share most of what they read (the framework, fakes, fixtures): in units of 32 they
  # compile in some three quarters of the processor time they take eight to a unit.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
  veldra_no_false_string_warnings(${name})
  # The support library's main() sets TZ=UTC and the headless platform for every test.
  set(filter "")
  if(ARG_E2E)
    set(filter "-${ARG_E2E}")
    gtest_discover_tests(${name} TEST_FILTER "${ARG_E2E}" PROPERTIES LABELS e2e TIMEOUT ${VELDRA_TEST_TIMEOUT}
                         ${ARG_PROPERTIES} DISCOVERY_TIMEOUT 60)
  endif()
  veldra_test_batches(${name} FILTER "${filter}" ALONE "${ARG_ALONE}" WAITS "${ARG_WAITS}" LABEL ${ARG_LABEL}
                      PROPERTIES ${ARG_PROPERTIES})
endfunction()

# CTest's slots: scripts/test gives CTest two a processor. A test that keeps a processor busy asks
# for both (PROCESSORS 2); a whole-program run on the real clock (label e2e), which mostly waits
# for its servers and its own pauses, takes one, so that another test uses the processor meanwhile.
# Run so, two processors hold two busy tests, or one and two runs, or four runs, and no more.
set(VELDRA_BUSY_SLOTS 2)
# veldra_weigh_tests(): called by every test folder that adds tests of its own (add_test); at the
# folder's end, each of them without the label e2e and without a PROCESSORS of its own asks for
# both slots. tests/CMakeLists.txt refuses a folder with tests that does not call it.
function(veldra_weigh_tests)
  set_property(DIRECTORY PROPERTY VELDRA_WEIGHED ON)
  cmake_language(DEFER CALL _veldra_weigh_folder_tests)
endfunction()
function(_veldra_weigh_folder_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} LABELS labels)
    get_test_property(${t} PROCESSORS slots)
    if(NOT "e2e" IN_LIST labels AND NOT slots)
      set_tests_properties(${t} PROPERTIES PROCESSORS ${VELDRA_BUSY_SLOTS})
    endif()
  endforeach()
endfunction()

# The CTest file of a test program's batches is written once the program is linked, from its own
# list of cases, as gtest_discover_tests does for one case a test. Each batch runs through the
# batch runner, which stops it after VELDRA_TEST_TIMEOUT seconds.
set(VELDRA_TEST_BATCH 16 CACHE STRING "The most test cases that run in one process")
set(VELDRA_TEST_TIMEOUT 300 CACHE STRING "The seconds a batch of test cases may take")
function(veldra_test_batches target)
  cmake_parse_arguments(ARG "" "FILTER;ALONE;WAITS;LABEL" "PROPERTIES" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches_include.cmake")
  list(JOIN ARG_PROPERTIES "|" props)
  add_custom_command(TARGET ${target} POST_BUILD BYPRODUCTS "${out}"
    COMMAND ${CMAKE_COMMAND} "-DBIN=$<TARGET_FILE:${target}>" "-DOUT=${out}" "-DDIR=${CMAKE_CURRENT_BINARY_DIR}"
            "-DLABEL=${ARG_LABEL}" "-DFILTER=${ARG_FILTER}" "-DALONE=${ARG_ALONE}" "-DWAITS=${ARG_WAITS}"
            "-DBUSY_SLOTS=${VELDRA_BUSY_SLOTS}" "-DPROPS=${props}"
            "-DBATCH=${VELDRA_TEST_BATCH}" "-DRUNNER=$<TARGET_FILE:batch_run>" "-DTIMEOUT=${VELDRA_TEST_TIMEOUT}"
            -P "${PROJECT_SOURCE_DIR}/cmake/test_batches.cmake"
    VERBATIM)
  add_dependencies(${target} batch_run)
  # A change of the script writes every program's batches again (by linking the program again).
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/test_batches.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${out}\")\n  include(\"${out}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# veldra_batch_test(NAME PROGRAM target [SECONDS s] ARGS arg...): one test that runs a test
# program with arguments of its own (a further pass of its suites, another processor class, a
# gtest filter) through the batch runner, judged as a batch is: a case that ends the process or
# never runs fails it, a failure fails it whatever the exit status, skipped cases are named. The
# runner stops it after SECONDS (VELDRA_TEST_TIMEOUT unless given); CTest's time-out is 20 s
# longer, as for the batches.
function(veldra_batch_test name)
  cmake_parse_arguments(ARG "" "PROGRAM;SECONDS" "ARGS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS ${VELDRA_TEST_TIMEOUT})
  endif()
  math(EXPR ctest_timeout "${ARG_SECONDS} + 20")
  add_test(NAME ${name} COMMAND batch_run ${ARG_SECONDS} $<TARGET_FILE:${ARG_PROGRAM}> ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT ${ctest_timeout} SKIP_RETURN_CODE 77)
endfunction()

# The sanitizers' and the fuzzer's compile options (the top CMakeLists names them) taken out of the
# current folder's options (and so of the folders added below it from here on): for code that only
# feeds or drives the code under test, which the sanitizers still watch through their runtime.
function(veldra_uninstrumented_folder)
  get_directory_property(opts COMPILE_OPTIONS)
  list(REMOVE_ITEM opts ${VELDRA_SANITIZE_OPTIONS} ${VELDRA_FUZZ_OPTIONS})
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${opts}")
endfunction()
