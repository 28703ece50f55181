// Uses the core's non-throwing JSON readers, so hostile bodies cannot raise exceptions here.
#include "http/RequestJson.h"

namespace kestrin::devserver {

RequestJson::RequestJson(const QByteArray& body) {
    std::optional<Json> parsed = parseJsonText(std::string_view(body.constData(), body.size()));
    if (!parsed) {
        fail("Request body is not valid JSON");
    } else if (!parsed->is_object()) {
        fail("Request body must be a JSON object");
    } else {
        object_ = std::move(*parsed);
    }
}

const Json* RequestJson::field(std::string_view key, bool required) {
    if (error_) return nullptr;
    const Json* value = member(object_, key);
    if (value == nullptr || value->is_null()) {
        if (required) fail("Missing field: " + std::string(key));
        return nullptr;
    }
    return value;
}

std::optional<std::string> RequestJson::text(std::string_view key, bool required) {
    const Json* value = field(key, required);
    if (value == nullptr) return std::nullopt;
    std::optional<std::string> out = readString(value);
    if (!out) {
        fail("Field " + std::string(key) + " must be text");
    } else if (out->find('\0') != std::string::npos) {
        // PostgreSQL's text cannot hold one, SQLite's would cut the text short there, and no
        // field of the protocol has a use for one: refused before any statement runs.
        fail("Field " + std::string(key) + " must not hold NUL bytes");
        return std::nullopt;
    }
    return out;
}

std::optional<std::int64_t> RequestJson::integer(std::string_view key, bool required) {
    const Json* value = field(key, required);
    if (value == nullptr) return std::nullopt;
    std::optional<std::int64_t> out = decodeIntValue(value);
    if (!out) fail("Field " + std::string(key) + " must be an integer");
    return out;
}

std::optional<double> RequestJson::number(std::string_view key, bool required) {
    const Json* value = field(key, required);
    if (value == nullptr) return std::nullopt;
    std::optional<double> out = decodeRealValue(value);
    if (!out) fail("Field " + std::string(key) + " must be a number");
    return out;
}

void RequestJson::fail(std::string message) {
    if (!error_) error_ = std::move(message);
}

}  // namespace kestrin::devserver
