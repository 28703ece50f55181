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

// {"email", "password"}: the address trimmed of white space and line breaks at both ends, the
// password exactly as typed.
PostBody loginRequestBody(std::string_view email, std::string_view password);

// {"token"}: the remembered token.
PostBody tokenLoginRequestBody(std::string_view rememberToken);

// {"drawing_id", "annotated_path", "annotations_data", "user_id"}, plus "scale_ratio" only
// for a finite ratio greater than 0 (a ratio of 0 or none leaves the key out).
PostBody saveAnnotationRequestBody(std::int64_t drawingId, std::string_view annotatedPath,
                                   std::string_view annotationsJson,
                                   std::optional<double> scaleRatio, std::int64_t userId);

}  // namespace kestrin::protocol
