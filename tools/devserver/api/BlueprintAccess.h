// Who may read a blueprint file: a signed-in session whose company has a drawing with that
// file as its blueprint. Everyone else gets the answer of a missing file, so the answer does
// not tell which file names exist.
#pragma once

#include <QByteArray>
#include <QString>

#include "api/ApiHandlers.h"
#include "http/HttpAnswer.h"

namespace kestrin::devserver {

// The file, to be sent as it is read, or the refusal.
ApiOutcome serveBlueprintToSession(ApiContext& context, const QByteArray& encodedPath,
                                   const QByteArray& cookieHeader);

}  // namespace kestrin::devserver
