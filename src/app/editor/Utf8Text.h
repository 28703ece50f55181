// The core's UTF-8 texts as Qt strings.
#pragma once

#include <QString>
#include <string_view>

namespace kestrin::app {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kestrin::app
