// A photo marker: read, kept, written and merged, never created or drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"

namespace kestrin {

class JsonWriter;

struct PhotoAnnotation {
    double x = 0;
    double y = 0;
    std::string url;
    std::optional<std::string> localPath;
    std::string caption;
    double scale = 1.0;
    double rotation = 0;
    std::optional<std::int64_t> userId;

    static std::optional<PhotoAnnotation> fromJson(const Json& value);
    // The same from simdjson's tree (model/JsonDom.h).
    static std::optional<PhotoAnnotation> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;

    friend bool operator==(const PhotoAnnotation& a, const PhotoAnnotation& b);
};

}  // namespace kestrin
