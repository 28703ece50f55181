# The fuzz checks' sources, shared by the fuzz project (clang, libFuzzer) and the regression
# test of the core's test suite (the normal build), so both run the same code.
set(KESTRIN_FUZZ_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(KESTRIN_FUZZ_CHECKS envelope records answers data_url replay merge json_reader)
set(KESTRIN_FUZZ_CHECK_SOURCES
    ${KESTRIN_FUZZ_DIR}/FuzzChecks.cpp
    ${KESTRIN_FUZZ_DIR}/InputParts.cpp
    ${KESTRIN_FUZZ_DIR}/ByteReader.cpp
    ${KESTRIN_FUZZ_DIR}/EnvelopeCheck.cpp
    ${KESTRIN_FUZZ_DIR}/RecordsCheck.cpp
    ${KESTRIN_FUZZ_DIR}/ServerAnswersCheck.cpp
    ${KESTRIN_FUZZ_DIR}/DataUrlCheck.cpp
    ${KESTRIN_FUZZ_DIR}/EditorReplayCheck.cpp
    ${KESTRIN_FUZZ_DIR}/MergeCheck.cpp
    ${KESTRIN_FUZZ_DIR}/JsonReaderCheck.cpp)
