// The editor controller's markups panel: its entries, filters and the row an engineer chooses.
#include <QStringList>

#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"
#include "editor/MarkupList.h"
#include "editor/MarkupMeasures.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

}  // namespace

// The names reach the panel through the detail text and the author choices, so a changed map makes
// the built entries stale. An equal map returns early and costs no rebuild.
void DrawingEditorController::setTeamNames(std::map<std::int64_t, std::string> names) {
    if (names == teamNames_) return;
    teamNames_ = std::move(names);
    markupsDirty_ = true;
    changed();
}

// Rebuilds the entries from the whole drawing's annotations and the current filter. markupEntries_
// and markupRows_ must grow in step, because showMarkupEntry uses an entry's index to find its
// row. With a group of two rows followed by a group of one, the headers sit at 0 and 3 and the
// rows at 1, 2 and 4.
void DrawingEditorController::refreshMarkupList() {
    markupsDirty_ = false;
    markupEntries_.clear();
    markupRows_.clear();
    const auto groups =
        editor::markupGroups(state_.document.allPagesAnnotations, state_.document.currentPage,
                             state_.chrome.markupFilter);
    for (const editor::MarkupGroup& group : groups) {
        markupEntries_.append(QVariantMap{{"header", true},
                                          {"title", qs(group.title)},
                                          {"section", qs(group.section)},
                                          {"onPage", qulonglong(group.onPage)},
                                          {"inDrawing", qulonglong(group.inDrawing)}});
        // An empty slot stands for the header, which keeps the indexes aligned and makes choosing
        // a header do nothing.
        markupRows_.emplace_back();
        for (const editor::MarkupRow& row : group.rows) {
            QString detail = QStringLiteral("Page %1").arg(row.page);
            if (row.authorId) {
                detail += QStringLiteral(" · ") + qs(editor::authorName(*row.authorId, teamNames_));
            }
            // A status of none is left out like a missing one, so such a row on page 3 without an
            // author reads just "Page 3".
            if (row.status && *row.status != PinStatus::none) {
                detail += QStringLiteral(" · ") + qs(statusLabel(*row.status));
            }
            markupEntries_.append(
                QVariantMap{{"header", false}, {"label", qs(row.label)}, {"detail", detail}});
            markupRows_.emplace_back(row);
        }
    }
    areaTotalEntries_.clear();
    for (const editor::AreaTotal& total :
         editor::areaTotals(state_.document.allPagesAnnotations, state_.chrome.markupFilter,
                            state_.document.scaleRatio)) {
        // Either label may be empty; joining only the filled ones avoids a stray dot.
        QStringList values;
        if (!total.label.empty()) values.append(qs(total.label));
        if (!total.lengthLabel.empty()) values.append(qs(total.lengthLabel));
        areaTotalEntries_.append(QVariantMap{{"color", qs(total.colorHex)},
                                             {"name", qs(total.colorName)},
                                             {"shapes", qulonglong(total.shapes)},
                                             {"summary", qs(total.summary)},
                                             {"area", values.join(QStringLiteral(" \u00B7 "))}});
    }
    // Emitted last, so a listener finds entries, rows and totals from the same pass.
    emit markupListChanged();
}

QString DrawingEditorController::selectionMeasureLabel() const {
    return qs(editor::selectionMeasureLabel(state_));
}

QStringList DrawingEditorController::markupSectionChoices() const {
    QStringList choices;
    for (const std::string& section : editor::markupSections()) choices.append(qs(section));
    return choices;
}

// The id goes out as text, the form setMarkupAuthor parses back.
QVariantList DrawingEditorController::markupAuthorChoices() const {
    QVariantList choices;
    for (const std::int64_t id : editor::markupAuthors(state_.document.allPagesAnnotations)) {
        choices.append(QVariantMap{{"id", QString::number(id)},
                                   {"name", qs(editor::authorName(id, teamNames_))}});
    }
    return choices;
}

// An empty string means no section filter, and setMarkupSection reads it the same way.
QString DrawingEditorController::markupSection() const {
    const auto& section = state_.chrome.markupFilter.section;
    return section ? qs(*section) : QString();
}

QString DrawingEditorController::markupAuthor() const {
    const auto& author = state_.chrome.markupFilter.authorId;
    return author ? QString::number(*author) : QString();
}

// Zero stands for no page filter.
int DrawingEditorController::markupPage() const {
    const auto& page = state_.chrome.markupFilter.page;
    return page ? static_cast<int>(*page) : 0;
}

void DrawingEditorController::toggleMarkupPanel() {
    markupsDirty_ = true;
    run(cmd::ToggleMarkupPanel{});
}

void DrawingEditorController::setMarkupSection(const QString& section) {
    // The command carries a whole filter, so the change is made on a copy of the current one; the
    // author and page choices survive.
    editor::MarkupFilter filter = state_.chrome.markupFilter;
    filter.section = section.isEmpty() ? std::nullopt : std::optional(section.toStdString());
    run(cmd::SetMarkupFilter{filter});
}

// Text that is not a whole number, the empty string included, fails to parse and clears the author
// filter. "0" parses, so it filters by id 0.
void DrawingEditorController::setMarkupAuthor(const QString& authorId) {
    editor::MarkupFilter filter = state_.chrome.markupFilter;
    bool ok = false;
    const qint64 id = authorId.toLongLong(&ok);
    filter.authorId = ok ? std::optional<std::int64_t>(id) : std::nullopt;
    run(cmd::SetMarkupFilter{filter});
}

// Zero and negative pages clear the filter.
void DrawingEditorController::setMarkupPage(int page) {
    editor::MarkupFilter filter = state_.chrome.markupFilter;
    filter.page = page > 0 ? std::optional<std::int64_t>(page) : std::nullopt;
    run(cmd::SetMarkupFilter{filter});
}

// The index counts headers too, as in markupEntries_. An index out of range or on a header is
// ignored.
void DrawingEditorController::showMarkupEntry(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= markupRows_.size()) return;
    const auto& row = markupRows_[static_cast<std::size_t>(index)];
    if (!row) return;
    // Taken before the command runs, so that the signal goes out only if showing the markup
    // changed which layers are hidden.
    const QStringList hiddenBefore = hiddenLayers();
    run(cmd::ShowMarkup{*row, canvas_});
    if (hiddenLayers() != hiddenBefore) emit hiddenLayersChanged(hiddenLayers());
}

}  // namespace kestrin::app
