// Photos of the drawings' markers, kept as the blueprints are (ServerStorage's files) and read
// under the same guard: only a session of the drawing's company reads a photo, everyone else
// gets the answer of a missing file.
//
// upload_photo (POST, ?drawing_id=N, the picture as the body, a PNG or JPEG judged by its
// content) stores the picture as "photo_d<N>_<32 random hex digits>.<png|jpg>" and answers
// {"success":true,"url":"files/<that name>"}; the name says which drawing it belongs to, so a
// read needs no table of its own: the session's company must have drawing N (not removed).
#pragma once

#include <QString>

#include "api/ApiHandlers.h"

namespace kestrin::devserver {

HttpAnswer uploadPhoto(ApiContext& context, const ApiRequest& request);

// Whether `fileName` is a photo of a drawing of the company, stored here.
bool companyHasPhoto(ServerStorage& storage, std::int64_t companyId, const QString& fileName);

}  // namespace kestrin::devserver
