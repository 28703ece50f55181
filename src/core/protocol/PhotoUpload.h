// The upload_photo action: the picture of a photo marker posted as the body, for a drawing,
// answered with the url the marker keeps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/ApiAnswers.h"

namespace kestrin::protocol {

// BASE/api.php?action=upload_photo&drawing_id=N
std::string uploadPhotoUrl(std::string_view baseUrl, std::int64_t drawingId);

// The "url" of a successful answer (a non-empty string); -13 "Failed to upload the photo"
// for anything else.
ApiResult<std::string> readUploadPhotoAnswer(std::string_view body);

}  // namespace kestrin::protocol
