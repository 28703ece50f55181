# One place that turns a test source list into a ctest entry with the environment every
# test runs in: headless, fixed locale unless the caller asks otherwise, fixtures located.
include(GoogleTest)
find_package(GTest REQUIRED)

set(KESTRIN_FIXTURES_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/fixtures")
get_filename_component(KESTRIN_SCRIPTS_DIR "${CMAKE_CURRENT_LIST_DIR}/../scripts" ABSOLUTE)
get_filename_component(KESTRIN_FIXTURES_DIR "${KESTRIN_FIXTURES_DIR}" ABSOLUTE)
get_filename_component(KESTRIN_CORPUS_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/corpus" ABSOLUTE)

set(KESTRIN_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "KESTRIN_FIXTURES_DIR=${KESTRIN_FIXTURES_DIR}"
    "KESTRIN_CORPUS_DIR=${KESTRIN_CORPUS_DIR}")

# kestrin_add_gtest(NAME SOURCES file... LIBS target... [NO_GTEST_MAIN] [KEYRING])
# NO_GTEST_MAIN: the sources bring their own main (Qt tests create their application first).
# KEYRING: every run of the executable happens inside a private D-Bus session with an unlocked
# Secret Service (scripts/with-keyring.sh), so keychain code meets a real credential store.
function(kestrin_add_gtest name)
  cmake_parse_arguments(ARG "NO_GTEST_MAIN;KEYRING" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_KEYRING)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/with-keyring.sh")
  endif()
  kestrin_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  if(NOT ARG_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
                       PROPERTIES ENVIRONMENT "${KESTRIN_TEST_ENVIRONMENT}"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# kestrin_add_postgres_run(TARGET [FILTER pattern])
# The test entry Pg.TARGET: the gtest executable TARGET once more, every test or those FILTER
# matches, with its development servers keeping their data in PostgreSQL instead of SQLite.
# The run happens beside one throw-away cluster (scripts/with-postgres.sh, Debian's
# pg_virtualenv) for the whole executable, since creating a cluster takes seconds.
function(kestrin_add_postgres_run target)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  set(arguments)
  if(ARG_FILTER)
    set(arguments "--gtest_filter=${ARG_FILTER}")
  endif()
  add_test(NAME Pg.${target}
           COMMAND "${KESTRIN_SCRIPTS_DIR}/with-postgres.sh" $<TARGET_FILE:${target}> ${arguments})
  set_tests_properties(Pg.${target} PROPERTIES
                       ENVIRONMENT "${KESTRIN_TEST_ENVIRONMENT}"
                       LABELS postgres
                       TIMEOUT 1800)
endfunction()
