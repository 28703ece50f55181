// Numeric options of the kestrin tool, read the same way in every locale.
#pragma once

#include <cstdint>
#include <string>

#include "CommandLine.h"

namespace kestrin::cli {

std::int64_t integerOption(const ParsedArguments& parsed, const std::string& name,
                           std::int64_t fallback);
double numberOption(const ParsedArguments& parsed, const std::string& name, double fallback);
// A finite number greater than 0.
double positiveNumberOption(const ParsedArguments& parsed, const std::string& name,
                            double fallback);
// The shortest text that reads back as `value` ("1190", "841.5").
std::string formatNumber(double value);

}  // namespace kestrin::cli
