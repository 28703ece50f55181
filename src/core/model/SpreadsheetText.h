// Text cells that a spreadsheet will not run as a formula: a cell starting with "=", "+", "-",
// "@", a tab or a carriage return gets a leading apostrophe, which spreadsheets read as "this
// is text" and do not show. Everything else is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace kestrin {

std::string spreadsheetSafeText(std::string_view text);

}  // namespace kestrin
