// The properties the fuzzers hold the core to, one check per fuzz target. A check takes one
// input, runs it through the code under test and throws CheckFailed when a property breaks;
// crashes, leaks and undefined behaviour are the sanitizers' to report. The libFuzzer entry
// point and the regression test run the very same checks.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::fuzz {

class CheckFailed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws CheckFailed with `what` unless `condition` holds.
void require(bool condition, const std::string& what);

using CheckFunction = void (*)(std::string_view input);

struct FuzzCheck {
    const char* name;  // the fuzz target's name and its folder of regression inputs
    CheckFunction run;
};

const std::vector<FuzzCheck>& fuzzChecks();
// Null when no check has that name.
const FuzzCheck* findFuzzCheck(std::string_view name);

// The checks. Inputs that hold several documents separate them with NUL bytes, which no
// JSON text can contain.
void checkEnvelopeRoundTrip(std::string_view input);
void checkRecordDecoders(std::string_view input);
void checkServerAnswers(std::string_view input);
void checkDataUrlDecoding(std::string_view input);
void checkEditorReplay(std::string_view input);
void checkThreeWayMerge(std::string_view input);
void checkJsonReader(std::string_view input);

}  // namespace kestrin::fuzz
