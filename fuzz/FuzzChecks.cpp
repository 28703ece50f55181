// The table of fuzz checks by name.
#include "FuzzChecks.h"

namespace kestrin::fuzz {

// Callers build the message before the call, even when the condition holds, so it must not depend
// on the condition being false.
void require(bool condition, const std::string& what) {
    if (!condition) throw CheckFailed(what);
}

const std::vector<FuzzCheck>& fuzzChecks() {
    // Built once and kept, so pointers from findFuzzCheck stay valid.
    static const std::vector<FuzzCheck> checks = {
        {"envelope", checkEnvelopeRoundTrip}, {"records", checkRecordDecoders},
        {"answers", checkServerAnswers},      {"data_url", checkDataUrlDecoding},
        {"replay", checkEditorReplay},        {"merge", checkThreeWayMerge},
        {"json_reader", checkJsonReader},
    };
    return checks;
}

const FuzzCheck* findFuzzCheck(std::string_view name) {
    for (const FuzzCheck& check : fuzzChecks()) {
        // Compares characters, not pointers.
        if (name == check.name) return &check;
    }
    return nullptr;
}

}  // namespace kestrin::fuzz
