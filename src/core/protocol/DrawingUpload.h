// Adding a drawing to a project from the app: the action upload_drawing (a POST whose body is
// the blueprint file, the project and the drawing's name in the query) and what its answer
// means. A server that does not know the action answers it as any unknown action.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/DrawingRecord.h"
#include "protocol/ApiAnswers.h"

namespace kestrin::protocol {

// "BASE/api.php?action=upload_drawing&project_id=ID&name=NAME", the name percent-encoded.
std::string uploadDrawingUrl(std::string_view baseUrl, std::int64_t projectId,
                             std::string_view name);

// -20: the server does not know upload_drawing (an older server).
ClientError uploadNotAccepted();
// -21: the caller stopped the upload before the server answered.
ClientError uploadCancelled();
// -22: the server refused the drawing; `message` is its own "error" text, or says which
// status it answered with.
ClientError uploadRefused(std::string message);

// The answer to an upload, by its HTTP status and body: the new drawing's record as the
// server describes it (withoutPhoneFields) when the body is an object with "success" true and
// a "drawing" object with an id above 0; -12 sessionEnded for 401 or "Not signed in"; -20 for
// "Unknown action" (letter case ignored) whatever the status, and for 404 and 501; otherwise
// -22 with the server's "error" text, else "The server did not add the drawing (HTTP N)."
ApiResult<DrawingRecord> readUploadDrawingAnswer(int httpStatus, std::string_view body);

}  // namespace kestrin::protocol
