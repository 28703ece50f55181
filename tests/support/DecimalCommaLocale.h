// A test fixture that runs its test under a German locale, which writes decimals with a comma,
// in the C library and as the C++ global locale, and then puts back the locale the process
// had before (a Qt test process runs under the one its environment names).
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>

namespace kestrin::testing {

class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* current = std::setlocale(LC_ALL, nullptr);
        savedCLocale_ = current ? current : "C";
        savedGlobal_ = std::locale();
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            try {
                std::locale::global(std::locale(name));  // also sets the C locale
                changed_ = true;
                break;
            } catch (const std::runtime_error&) {
            }
        }
        if (!changed_) {
            GTEST_SKIP() << "no de_DE locale installed (see `locale -a`; "
                            "scripts/install-deps.sh generates it)";
        }
        char printed[8];
        std::snprintf(printed, sizeof printed, "%.1f", 2.5);
        ASSERT_STREQ(printed, "2,5") << "the locale did not take effect";
    }

    void TearDown() override {
        if (!changed_) return;
        std::locale::global(savedGlobal_);
        std::setlocale(LC_ALL, savedCLocale_.c_str());
    }

private:
    bool changed_ = false;
    std::string savedCLocale_;
    std::locale savedGlobal_;
};

}  // namespace kestrin::testing
