// libFuzzer's entry point for one check, chosen when the target is compiled
// (KESTRIN_FUZZ_CHECK names it). A broken property ends the run like a crash, with the
// property in the message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzChecks.h"

#define KESTRIN_STRINGIFY_NAME(name) #name
#define KESTRIN_STRINGIFY(name) KESTRIN_STRINGIFY_NAME(name)

namespace {

const kestrin::fuzz::FuzzCheck& theCheck() {
    static const kestrin::fuzz::FuzzCheck* check =
        kestrin::fuzz::findFuzzCheck(KESTRIN_STRINGIFY(KESTRIN_FUZZ_CHECK));
    if (check == nullptr) {
        std::fprintf(stderr, "no fuzz check named %s\n", KESTRIN_STRINGIFY(KESTRIN_FUZZ_CHECK));
        std::abort();
    }
    return *check;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        theCheck().run(input);
    } catch (const kestrin::fuzz::CheckFailed& failed) {
        std::fprintf(stderr, "fuzz check %s failed: %s\n", theCheck().name, failed.what());
        std::abort();
    }
    return 0;
}
