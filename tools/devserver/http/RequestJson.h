// Reading a request's JSON body field by field. The first problem (not JSON, not an object, a
// missing field, a value of the wrong type) is kept as the message the client gets.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/JsonFields.h"

namespace kestrin::devserver {

class RequestJson {
public:
    explicit RequestJson(const QByteArray& body);

    // The first problem met so far; once set, every reader returns absent.
    const std::optional<std::string>& error() const { return error_; }

    // A missing or null optional field is absent without an error; text holding a NUL byte
    // ("\u0000") is an error.
    std::optional<std::string> text(std::string_view key, bool required = true);
    // The system's integer rule: a whole number, or text of decimal digits.
    std::optional<std::int64_t> integer(std::string_view key, bool required = true);
    // A finite number, or text that as a whole is a decimal number.
    std::optional<double> number(std::string_view key, bool required = true);

private:
    const Json* field(std::string_view key, bool required);
    void fail(std::string message);

    Json object_;
    std::optional<std::string> error_;
};

}  // namespace kestrin::devserver
