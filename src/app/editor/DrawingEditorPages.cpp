// The editor controller's page strip.
#include "app/editor/DrawingEditorController.h"
#include "editor/PageStrip.h"

namespace kestrin::app {

// A hidden strip gives an empty list before any entry is worked out. The pictures come from
// pagePictures_ and are not part of the entries that refreshPageStrip compares.
QVariantList DrawingEditorController::pageStripEntries() const {
    QVariantList entries;
    if (!state_.chrome.showPageStrip) return entries;
    for (const editor::PageStripEntry& entry : editor::pageStripEntries(state_)) {
        const int page = static_cast<int>(entry.page);
        entries.append(QVariantMap{{"page", page},
                                   {"current", entry.current},
                                   {"markups", static_cast<int>(entry.markups)},
                                   {"label", QString::fromStdString(entry.markupLabel)},
                                   {"picture", pagePictures_.picture(page)}});
    }
    return entries;
}

// Emits pageStripChanged only when the entries differ from the last ones kept in stripShown_.
// While the strip is hidden the entries stay empty, so hiding it emits once and later calls stay
// silent.
void DrawingEditorController::refreshPageStrip() {
    std::vector<editor::PageStripEntry> entries;
    if (state_.chrome.showPageStrip) {
        // Pictures are requested only while the strip is open. A drawing with no local file passes
        // an empty path.
        pagePictures_.request(
            QString::fromStdString(state_.document.drawing.localFilePath.value_or("")),
            static_cast<int>(state_.document.totalPages));
        entries = editor::pageStripEntries(state_);
    }
    if (entries == stripShown_) return;
    stripShown_ = std::move(entries);
    emit pageStripChanged();
}

void DrawingEditorController::togglePageStrip() {
    run(editor::command::TogglePageStrip{});
}

void DrawingEditorController::goToPage(int page) {
    run(editor::command::GoToPage{page});
}

}  // namespace kestrin::app
