/*
 * Writes each POST body field by field, so the order of the calls fixes the order of the keys.
 * Optional values are left out entirely, not sent as null or empty text.
 */
#include "protocol/ApiRequests.h"

#include <cmath>

#include "model/JsonWriter.h"
#include "model/UnicodeText.h"

namespace kestrin::protocol {
namespace {

// The token sign-in is sent with the plain type, the other two actions with the charset.
constexpr std::string_view jsonUtf8 = "application/json; charset=utf-8";
constexpr std::string_view jsonPlain = "application/json";

}  // namespace

PostBody loginRequestBody(std::string_view email, std::string_view password,
                          std::string_view deviceId) {
    JsonWriter out;
    out.beginObject();
    out.field("email", unicode::trimmed(email));
    // Not trimmed like the address, since a space at either end may belong to the password.
    out.field("password", password);
    if (!deviceId.empty()) out.field("device_id", deviceId);
    out.endObject();
    return {std::string(jsonUtf8), out.take()};
}

PostBody tokenLoginRequestBody(std::string_view rememberToken, std::string_view deviceId) {
    JsonWriter out;
    out.beginObject();
    out.field("token", rememberToken);
    if (!deviceId.empty()) out.field("device_id", deviceId);
    out.endObject();
    return {std::string(jsonPlain), out.take()};
}

PostBody saveAnnotationRequestBody(std::int64_t drawingId, std::string_view annotatedPath,
                                   std::string_view annotationsJson,
                                   std::optional<double> scaleRatio, std::int64_t userId,
                                   std::optional<std::int64_t> baseRevision) {
    JsonWriter out;
    out.beginObject();
    out.field("drawing_id", drawingId);
    out.field("annotated_path", annotatedPath);
    // The document travels as one JSON string, not as a nested object; readDrawingAnnotationAnswer
    // reads the same key back as text.
    out.field("annotations_data", annotationsJson);
    out.field("user_id", userId);
    // JSON has no infinity or NaN. Infinity would pass the comparison with 0, so the finiteness
    // test is needed as well.
    if (scaleRatio && std::isfinite(*scaleRatio) && *scaleRatio > 0) {
        out.field("scale_ratio", *scaleRatio);
    }
    // Tests presence, not value, so a revision of 0 is sent.
    if (baseRevision) out.field("base_revision", *baseRevision);
    out.endObject();
    return {std::string(jsonUtf8), out.take()};
}

}  // namespace kestrin::protocol
