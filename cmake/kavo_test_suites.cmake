# Run by CTest when it starts (a directory's TEST_INCLUDE_FILES): lists a gtest program's tests and registers
# one CTest test per suite, run as `program --gtest_filter=Suite.*`. A process per suite instead of one per
# case spares a few thousand program starts (Qt, fonts, the test PCH's statics) per run, a third of the
# suite's time on two cores. The list is kept beside the program and made again when the program changes.
#
# Expects: KAVO_SUITES_NAME (the program's target), KAVO_SUITES_PROGRAM, KAVO_SUITES_LIST (the kept list),
# KAVO_SUITES_ENVIRONMENT, KAVO_SUITES_TIMEOUT, KAVO_SUITES_LABELS (may be empty), KAVO_SUITES_WORKDIR.

if(NOT EXISTS "${KAVO_SUITES_PROGRAM}")
  # Not built (a partial build): nothing to run, as CTest says of any program that is missing.
  add_test("${KAVO_SUITES_NAME}_NOT_BUILT" "${KAVO_SUITES_PROGRAM}")
  return()
endif()

if(NOT EXISTS "${KAVO_SUITES_LIST}" OR "${KAVO_SUITES_PROGRAM}" IS_NEWER_THAN "${KAVO_SUITES_LIST}")
  # CTest has no CMAKE_COMMAND to run `cmake -E env`: the listing gets the tests' environment set and put back.
  set(saved "")
  foreach(entry IN LISTS KAVO_SUITES_ENVIRONMENT)
    string(REGEX MATCH "^[^=]+" key "${entry}")
    string(LENGTH "${key}=" skip)
    string(SUBSTRING "${entry}" ${skip} -1 value)
    list(APPEND saved "${key}")
    set(KAVO_SUITES_SAVED_${key} "$ENV{${key}}")
    set(ENV{${key}} "${value}")
  endforeach()
  execute_process(COMMAND "${KAVO_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${KAVO_SUITES_WORKDIR}" TIMEOUT 120
    OUTPUT_VARIABLE listed RESULT_VARIABLE listing ERROR_VARIABLE failure)
  foreach(key IN LISTS saved)
    set(ENV{${key}} "${KAVO_SUITES_SAVED_${key}}")
  endforeach()
  if(NOT listing EQUAL 0)
    message(WARNING "Listing the tests of ${KAVO_SUITES_PROGRAM} failed (${listing}): ${failure}")
    add_test("${KAVO_SUITES_NAME}_LIST_FAILED" "${KAVO_SUITES_PROGRAM}" --gtest_list_tests)
    return()
  endif()
  # A suite line is flush left and ends with "." (typed and parametrised suites add a comment after it).
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  file(WRITE "${KAVO_SUITES_LIST}" "${suites}")
endif()

file(READ "${KAVO_SUITES_LIST}" suites)
foreach(suite IN LISTS suites)
  # Named as gtest's filter names it ("Suite.*"), so `ctest -R '^Suite\.'` still finds it; a suite whose name
  # another program of the folder already took is named with its program as well.
  set(test "${suite}.*")
  list(FIND KAVO_SUITES_TAKEN "${test}" taken)
  if(NOT taken EQUAL -1)
    set(test "${suite}.*@${KAVO_SUITES_NAME}")
  endif()
  list(APPEND KAVO_SUITES_TAKEN "${test}")
  add_test("${test}" "${KAVO_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${KAVO_SUITES_ENVIRONMENT}" TIMEOUT "${KAVO_SUITES_TIMEOUT}"
    WORKING_DIRECTORY "${KAVO_SUITES_WORKDIR}")
  if(KAVO_SUITES_LABELS)
    set_tests_properties("${test}" PROPERTIES LABELS "${KAVO_SUITES_LABELS}")
  endif()
endforeach()
