# One place that turns a test source list into a ctest entry with the environment every
# test runs in: headless, fixed locale unless the caller asks otherwise, fixtures located.
include(GoogleTest)
find_package(GTest REQUIRED)

set(KESTRIN_FIXTURES_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/fixtures")
get_filename_component(KESTRIN_FIXTURES_DIR "${KESTRIN_FIXTURES_DIR}" ABSOLUTE)
set(KESTRIN_CORPUS_DIR "${CMAKE_CURRENT_LIST_DIR}/../../shared/corpus")
get_filename_component(KESTRIN_CORPUS_DIR "${KESTRIN_CORPUS_DIR}" ABSOLUTE)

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
