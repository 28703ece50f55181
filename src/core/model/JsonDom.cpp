/*
 * Parses JSON text with simdjson and lets callers read the result field by field or turn it into a
 * Json tree. JsonDomText holds the parser, and the values, keys and string views taken from it
 * point into that parser's buffers, so it must outlive them; toJson and readString return copies
 * that do not depend on it. The readers answer absent for a null pointer or an unsuitable type, so
 * a failed member lookup can be passed straight to them. When a key is repeated, the last one
 * written counts.
 */
#include "model/JsonDom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/JsonReader.h"

namespace kestrin {
namespace {

// Texts up to this size are read with the thread's parser, which keeps its buffers for the
// next text; a larger one gets a parser of its own, so its buffers go with it.
constexpr std::size_t kKeptParserBytes = 4 << 20;

// inUse is true while a JsonDomText borrows the parser. Parsing again with it would overwrite the
// document that text still refers to.
struct ThreadParser {
    simdjson::dom::parser parser;
    bool inUse = false;
};

ThreadParser& threadParser() {
    thread_local ThreadParser kept;
    return kept;
}

bool isNumberEnd(char c) {
    return !(c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'));
}

}  // namespace

// A text of up to 4,194,304 bytes borrows the thread's parser if it is free. A second text opened
// on the same thread while the first lives gets its own.
JsonDomText::JsonDomText(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    ThreadParser& kept = threadParser();
    if (text.size() <= kKeptParserBytes && !kept.inUse) {
        parser_ = &kept.parser;
        kept.inUse = borrowed_ = true;
    } else {
        own_ = std::make_unique<simdjson::dom::parser>();
        parser_ = own_.get();
    }
    // Sets the depth limit on a parser that does not have it yet; a kept parser that already has
    // it skips this. On failure the constructor leaves without setting ok_, and the destructor
    // still gives a borrowed parser back.
    if (parser_->max_depth() != kMaxJsonDepth &&
        parser_->allocate(std::max(text.size(), std::size_t{64}), kMaxJsonDepth) !=
            simdjson::SUCCESS) {
        return;
    }
    ok_ = parser_->parse(text.data(), text.size()).get(root_) == simdjson::SUCCESS;
}

// Clears the flag of the thread it runs on, so a borrowing object must be destroyed on the thread
// that made it.
JsonDomText::~JsonDomText() {
    if (borrowed_) threadParser().inUse = false;
}

// Recurses once per nesting level, which the parser's depth limit bounds. The value_unsafe calls
// skip simdjson's error check, which the switch on the type has already settled.
Json toJson(const JsonDomValue& value) {
    using simdjson::dom::element_type;
    switch (value.type()) {
        case element_type::OBJECT: {
            Json object = Json::object();
            auto& members = object.get_ref<Json::object_t&>();
            const simdjson::dom::object fields = value.get_object().value_unsafe();
            for (const auto field : fields) {
                members.insert_or_assign(std::string(field.key), toJson(field.value));
            }
            return object;
        }
        case element_type::ARRAY: {
            Json array = Json::array();
            auto& elements = array.get_ref<Json::array_t&>();
            const simdjson::dom::array items = value.get_array().value_unsafe();
            elements.reserve(items.size());
            for (const JsonDomValue item : items) elements.push_back(toJson(item));
            return array;
        }
        case element_type::STRING:
            return Json(std::string(value.get_string().value_unsafe()));
        case element_type::INT64: {
            // As nlohmann builds them: non-negative integers unsigned.
            const std::int64_t n = value.get_int64().value_unsafe();
            // So 5 becomes an unsigned number and -5 a signed one.
            if (n >= 0) return Json(static_cast<std::uint64_t>(n));
            return Json(n);
        }
        case element_type::UINT64:
            return Json(value.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return Json(value.get_double().value_unsafe());
        case element_type::BOOL:
            return Json(value.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            return Json(nullptr);
    }
    return Json(nullptr);
}

// Scans the characters without parsing, so "-0" inside a string or as an exponent counts too: true
// means there may be one, false that there is none. "[-0]" gives true, "-0.5" and "1e-05" give
// false.
bool hasNegativeZeroInteger(std::string_view text) {
    for (std::size_t at = text.find("-0"); at != std::string_view::npos;
         at = text.find("-0", at + 2)) {
        if (at + 2 == text.size() || isNumberEnd(text[at + 2])) return true;
    }
    return false;
}

// `value` must be an object, as value_unsafe does not check it. The first kInline members go into
// the fixed array and the rest into more_, in written order; size_ counts both.
JsonDomObject::JsonDomObject(const JsonDomValue& value) {
    const simdjson::dom::object fields = value.get_object().value_unsafe();
    for (const auto field : fields) {
        if (size_ < kInline) {
            inline_[size_] = {field.key, field.value};
        } else {
            more_.push_back({field.key, field.value});
        }
        ++size_;
    }
}

// Searches backwards, the overflow first because its members were written later, so {"a":1,"a":2}
// finds 2. The pointer leads into this object and is valid only while it lives.
const JsonDomValue* JsonDomObject::find(std::string_view key) const {
    for (std::size_t i = more_.size(); i-- > 0;) {
        if (more_[i].key == key) return &more_[i].value;
    }
    for (std::size_t i = std::min(size_, kInline); i-- > 0;) {
        if (inline_[i].key == key) return &inline_[i].value;
    }
    return nullptr;
}

// The sort must be stable: it keeps repeated keys in written order, which the pass below relies
// on. {"b":1,"a":2,"b":3} gives a:2, b:3.
std::vector<JsonDomObject::Member> JsonDomObject::inKeyOrder() const {
    std::vector<Member> members(inline_, inline_ + std::min(size_, kInline));
    members.insert(members.end(), more_.begin(), more_.end());
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.key < b.key; });
    // Of each run of one key, the last written stays.
    std::vector<Member> distinct;
    distinct.reserve(members.size());
    for (const Member& m : members) {
        if (!distinct.empty() && distinct.back().key == m.key) {
            distinct.back() = m;
        } else {
            distinct.push_back(m);
        }
    }
    return distinct;
}

const JsonDomValue* member(const JsonDomObject& object, std::string_view key) {
    return object.find(key);
}

// Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
std::optional<double> readDouble(const JsonDomValue* value) {
    if (value == nullptr) return std::nullopt;
    double d = 0;
    switch (value->type()) {
        case simdjson::dom::element_type::DOUBLE:
            d = value->get_double().value_unsafe();
            break;
        case simdjson::dom::element_type::INT64:
            d = static_cast<double>(value->get_int64().value_unsafe());
            break;
        case simdjson::dom::element_type::UINT64:
            d = static_cast<double>(value->get_uint64().value_unsafe());
            break;
        default:
            return std::nullopt;
    }
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<bool> readBool(const JsonDomValue* value) {
    if (value == nullptr || !value->is_bool()) return std::nullopt;
    return value->get_bool().value_unsafe();
}

std::optional<std::string> readString(const JsonDomValue* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return std::string(value->get_string().value_unsafe());
}

// Takes whole numbers however they are spelt: 3 and 3.0 give 3, 3.5 gives nothing, and a string is
// left to parseDecimalInt. Values outside the int64 range are absent, not clamped.
std::optional<std::int64_t> decodeIntValue(const JsonDomValue* value) {
    if (value == nullptr) return std::nullopt;
    switch (value->type()) {
        case simdjson::dom::element_type::INT64:
            return value->get_int64().value_unsafe();
        case simdjson::dom::element_type::UINT64: {
            const std::uint64_t u = value->get_uint64().value_unsafe();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        case simdjson::dom::element_type::DOUBLE: {
            const double d = value->get_double().value_unsafe();
            // This is 2^63, one above the largest int64, which a double cannot hold exactly. Hence
            // the upper bound is excluded while -2^63, which fits, is allowed; a cast from outside
            // the range would be undefined.
            constexpr double limit = 9223372036854775808.0;
            if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit)
                return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
        case simdjson::dom::element_type::STRING:
            return parseDecimalInt(value->get_string().value_unsafe());
        default:
            return std::nullopt;
    }
}

}  // namespace kestrin
