/*
 * Looks at the first character alone: "-5" becomes "'-5", while "5-3" and empty text come back
 * unchanged.
 */
#include "model/SpreadsheetText.h"

namespace kestrin {

std::string spreadsheetSafeText(std::string_view text) {
    if (text.empty()) return {};
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return "'" + std::string(text);
    }
    return std::string(text);
}

}  // namespace kestrin
