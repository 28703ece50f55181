// The action upload_drawing: POST "/api.php?action=upload_drawing&project_id=ID&name=NAME"
// with the blueprint file as the body. Only a manager or an admin of the project's company may
// add drawings; the file is judged by its content as the command line's drawing add judges it,
// and the answer is the new drawing's record as get_project_data lists it. The body is read
// as it arrives (Uploads), so the steps are: recognised by the request's header, allowed once
// the header is read (before any of the body), stored once the body is in a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>
#include <cstdint>
#include <optional>
#include <variant>

#include "api/ApiHandlers.h"
#include "http/HttpAnswer.h"
#include "model/User.h"

namespace kestrin::devserver {

class ServerStorage;

// Whether a request's header (as ConnectionGuard reads it) is an upload_drawing or an
// upload_revision POST (UploadRevision.h), which share this path.
bool isUploadRequest(const QByteArray& header);

// Which drawing a new blueprint revision is for, under which label (upload_revision).
struct RevisionTarget {
    std::int64_t drawingId = 0;
    std::optional<QString> label;
};

// Who adds which drawing to which project, allowed; or, with `revision`, who issues a new
// revision of which drawing.
struct UploadTarget {
    User user;
    std::int64_t projectId = 0;
    QString name;
    std::optional<RevisionTarget> revision;
};

// The upload the header's query and cookies ask for, or the refusal: 401 without a session,
// 400 for a missing or unusable parameter, 403 "Your account may not add drawings to this
// project." for an engineer and for a project that is not of the user's company.
std::variant<HttpAnswer, UploadTarget> allowUpload(ApiContext& context, const QByteArray& header);

// Checks the received file and stores it as the new drawing, in one transaction; the answer.
// Runs on any thread with a storage of its own.
HttpAnswer storeUpload(ServerStorage& storage, const UploadTarget& target, const QString& path);

}  // namespace kestrin::devserver
