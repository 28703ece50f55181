// The manager's "Issue new revision…" from the drawing list.
#include <QFileInfo>

#include "app/DrawingsViewModel.h"
#include "services/network/KestrinApiClient.h"
#include "state/RevisionSync.h"
#include "state/RevisionTexts.h"

namespace kestrin::app {

QCoro::Task<> DrawingsViewModel::issueNewRevision(DrawingRecord drawing, QUrl file,
                                                  std::optional<QString> label) {
    RunningTask running(*this);
    setLoading(true);
    // Locals, not temporaries, around co_await: GCC 12 mishandles a conditional's temporary
    // there.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    auto issued = co_await api_.issueBlueprintRevision(drawing.id, path, std::move(label));
    setLoading(false);
    if (const auto* error = std::get_if<protocol::ClientError>(&issued)) {
        std::string refusal = state::revisionNotIssuedStatus(drawing.name, error->message);
        report(std::move(refusal), true);
        co_return;
    }
    // As the next sync would take it: the device's file is now the previous revision's.
    DrawingRecord revised = std::get<DrawingRecord>(issued);
    revised.localId = drawing.localId;
    revised.annotationsData = drawing.annotationsData;
    revised.baseServerAnnotationsData = drawing.baseServerAnnotationsData;
    revised.syncState = drawing.syncState;
    state::takePhoneFiles(revised, drawing);
    if (!revised.localFilePath && revised.syncState == StorageSyncState::downloaded) {
        revised.syncState = StorageSyncState::cloudOnly;
    }
    updateDrawingInList(revised);
    std::string outcome =
        state::revisionIssuedStatus(revised.blueprintRevision.value_or("?"), drawing.name);
    report(std::move(outcome), false);
}

}  // namespace kestrin::app
