// A drawing made from a blueprint file that checkBlueprintFile accepted, the same way for the
// command line (drawing add, import) and the app (upload_drawing): the file is stored under a
// new name of its own, with the extension its content calls for, and the new drawing names it
// as its blueprint.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/User.h"
#include "storage/BlueprintCheck.h"

namespace kestrin::devserver {

class ServerStorage;

struct NewDrawing {
    std::int64_t projectId = 0;
    QString name;
    BlueprintKind kind = BlueprintKind::pdf;
    std::optional<User> addedBy;  // absent: added on the server's command line
};

// Stores `content` (from its position to its end) and adds the drawing; the new drawing's id.
// Only within ServerStorage::inTransaction, so that the file and the drawing are kept together
// or not at all.
std::int64_t addDrawingWithFile(ServerStorage& storage, const NewDrawing& drawing,
                                QIODevice& content);

// A file name no stored file has: letters and digits of the drawing's name, a random part and
// the extension of `kind` ("level-2-plan-3fa94c1b2e07.pdf").
QString newBlueprintFileName(ServerStorage& storage, const QString& drawingName,
                             BlueprintKind kind);

}  // namespace kestrin::devserver
