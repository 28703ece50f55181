// The action upload_revision: POST "/api.php?action=upload_revision&drawing_id=ID[&label=L]"
// with the new revision's blueprint file as the body. It takes upload_drawing's path (the body
// read as it arrives, allowed from the header, stored from a worker): only a manager or an
// admin of the drawing's company may issue revisions; the file is judged as drawing revise
// judges it, and the answer is the drawing's record with its new "blueprint_revision".
#pragma once

#include <QString>
#include <QUrlQuery>
#include <variant>

#include "api/UploadDrawing.h"

namespace kestrin::devserver {

// The revision the query asks `user` to issue, or the refusal: 400 for a missing or unusable
// parameter or a label the drawing has, 403 "Your account may not issue revisions of this
// drawing." for an engineer and for a drawing that is not of the user's company.
std::variant<HttpAnswer, UploadTarget> allowRevisionUpload(ApiContext& context, const User& user,
                                                           const QUrlQuery& query);

// Checks the received file and issues it as the drawing's new revision, in one transaction.
HttpAnswer storeRevisionUpload(ServerStorage& storage, const UploadTarget& target,
                               const QString& path);

}  // namespace kestrin::devserver
