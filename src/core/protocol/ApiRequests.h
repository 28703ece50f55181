// The bodies of the POST actions, as compact JSON text with the content type each action is
// sent with. The GET actions have no body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::protocol {

struct PostBody {
    std::string contentType;
    std::string json;

    friend bool operator==(const PostBody&, const PostBody&) = default;
};

// {"email", "password", "device_id"}: the address trimmed of white space and line breaks at both
// ends, the password exactly as typed, and this install's id (left out when empty), by which
// the server ends the install's older remember tokens.
PostBody loginRequestBody(std::string_view email, std::string_view password,
                          std::string_view deviceId = {});

// {"token", "device_id"}: the remembered token, and this install's id (left out when empty).
PostBody tokenLoginRequestBody(std::string_view rememberToken, std::string_view deviceId = {});

// {"drawing_id", "annotated_path", "annotations_data", "user_id"}, plus "scale_ratio" only
// for a finite ratio greater than 0 (a ratio of 0 or none leaves the key out), and
// "base_revision" only when given: the server revision the merged document was based on. A
// server that counts revisions refuses the save when that is no longer its current one; a
// server that does not ignores the key.
PostBody saveAnnotationRequestBody(std::int64_t drawingId, std::string_view annotatedPath,
                                   std::string_view annotationsJson,
                                   std::optional<double> scaleRatio, std::int64_t userId,
                                   std::optional<std::int64_t> baseRevision = std::nullopt);

}  // namespace kestrin::protocol
