// Inputs with which the fuzzers found faults, each run again through the check of the fuzz
// target that found it (the same check code, built here with the normal compiler). A broken
// property fails the case; a crash would end the test run.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "FuzzChecks.h"
#include "TestFiles.h"

namespace kestrin::fuzz {
namespace {

struct FoundInput {
    const char* check;  // the fuzz target; its inputs lie in tests/fixtures/fuzz/<check>/
    const char* file;
    const char* fault;  // what went wrong before the fix
};

const FoundInput kFoundInputs[] = {
    {"replay", "clone-of-far-shape",
     "a line dragged towards the lowest double and then cloned gave a copy with an infinite "
     "corner, and the whole document then wrote as \"{}\""},
    {"replay", "pen-beyond-double-range",
     "a pen stroke to a canvas point near the largest double, zoomed out, stored an infinite "
     "point on the page"},
    {"records", "manifest-line-with-bom",
     "a manifest in the one-record-a-line layout whose record line starts with a byte-order "
     "mark read as one drawing line by line, while its text as a whole is no JSON (no drawings)"},
};

void PrintTo(const FoundInput& found, std::ostream* out) {
    *out << found.check << "/" << found.file;
}

class FuzzRegression : public ::testing::TestWithParam<FoundInput> {};

TEST_P(FuzzRegression, FoundInputKeepsItsCheck) {
    const FoundInput& found = GetParam();
    SCOPED_TRACE(found.fault);
    const FuzzCheck* check = findFuzzCheck(found.check);
    ASSERT_NE(check, nullptr) << "no fuzz check " << found.check;
    const std::string input =
        testing::readFileBytes(testing::fixturesDir() / "fuzz" / found.check / found.file);
    try {
        check->run(input);
    } catch (const CheckFailed& failed) {
        ADD_FAILURE() << failed.what();
    }
}

std::string caseName(const ::testing::TestParamInfo<FoundInput>& info) {
    std::string name = std::string(info.param.check) + "_" + info.param.file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(FoundInputs, FuzzRegression, ::testing::ValuesIn(kFoundInputs), caseName);

}  // namespace
}  // namespace kestrin::fuzz
