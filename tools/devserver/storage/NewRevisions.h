// A new blueprint revision of a drawing from a file that checkBlueprintFile accepted, the same
// way for the command line (drawing revise) and the app (upload_revision): the file is stored
// under a new name, the revision is added with its label, and the drawing's original_path
// names the new file; the older files stay, each its revision's.
#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/User.h"
#include "storage/BlueprintCheck.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {

class ServerStorage;

// Why a revision cannot be issued, as one line.
class RevisionRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The label after `issued`: the letters A, B, …, Z, AA, AB, … in turn, the first that no
// issued revision has, counting from as many as were issued.
QString nextRevisionLabel(const std::vector<BlueprintRevision>& issued);

struct NewRevision {
    std::int64_t drawingId = 0;
    std::optional<QString> label;  // absent: nextRevisionLabel
    BlueprintKind kind = BlueprintKind::pdf;
    std::optional<User> issuedBy;           // absent: issued on the server's command line
    std::optional<std::int64_t> companyId;  // the drawing must be this company's
};

// The label the revision would take; throws RevisionRefusal when there is no such drawing (of
// the company) or the label is taken.
QString revisionLabelFor(ServerStorage& storage, const NewRevision& revision);

// Stores `content` (from its position to its end) and issues the revision; its label. Only
// within ServerStorage::inTransaction, so that the file and the revision are kept together.
QString issueRevisionWithFile(ServerStorage& storage, const NewRevision& revision,
                              QIODevice& content);

}  // namespace kestrin::devserver
