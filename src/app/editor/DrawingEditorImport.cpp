// The editor controller's offer to bring a blueprint's own annotations (made in another PDF
// program, or an export of ours that came back) in as markups: read on a worker when a
// drawing opens, asked once, and on Yes taken out of the blueprint file before they join the
// markups, so they are never drawn twice.
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"
#include "editor/EditorDocument.h"
#include "model/BlueprintPath.h"
#include "state/AnnotationImportTexts.h"

namespace kestrin::app {
namespace {

void append(PageAnnotations& page, const PageAnnotations& more) {
    page.pins.insert(page.pins.end(), more.pins.begin(), more.pins.end());
    page.texts.insert(page.texts.end(), more.texts.begin(), more.texts.end());
    page.shapes.insert(page.shapes.end(), more.shapes.begin(), more.shapes.end());
    page.photos.insert(page.photos.end(), more.photos.begin(), more.photos.end());
}

}  // namespace

void DrawingEditorController::offerAnnotationImport() {
    const std::optional<std::string>& file = state_.document.drawing.localFilePath;
    if (!file || !isPdfPath(*file)) return;
    const QString path = QString::fromStdString(*file);
    const std::uint64_t generation = loadGeneration_;
    auto* watcher = new QFutureWatcher<services::ImportedAnnotations>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != loadGeneration_) return;
        auto imported = std::make_shared<const services::ImportedAnnotations>(watcher->result());
        if (imported->imported == 0) return;
        offeredImport_ = imported;
        importOfferText_ =
            qs(state::annotationImportQuestion(imported->imported, imported->unknown));
        emit importOfferChanged();
    });
    watcher->setFuture(QtConcurrent::run([path] { return services::importPdfAnnotations(path); }));
}

void DrawingEditorController::declineAnnotationImport() {
    if (!offeredImport_) return;
    offeredImport_.reset();
    importOfferText_.clear();
    emit importOfferChanged();
    emit importOfferAnswered();
}

void DrawingEditorController::acceptAnnotationImport() {
    if (!offeredImport_ || busy_ || !state_.document.drawing.localFilePath) return;
    const std::shared_ptr<const services::ImportedAnnotations> imported = offeredImport_;
    offeredImport_.reset();
    importOfferText_.clear();
    emit importOfferChanged();
    emit importOfferAnswered();
    const QString path = QString::fromStdString(*state_.document.drawing.localFilePath);
    const std::uint64_t generation = loadGeneration_;
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, imported] {
        watcher->deleteLater();
        busy_ = false;
        const QString failure = watcher->result();
        if (generation != loadGeneration_) {
            changed();
            return;
        }
        if (!failure.isEmpty()) {
            // The annotations stay in the blueprint, drawn as before, and nothing doubles.
            changed();
            postNotice(qs(state::annotationImportFailed(failure.toStdString())), true);
            return;
        }
        for (const auto& [number, page] : imported->pages) {
            append(state_.document.allPagesAnnotations[number], page);
        }
        if (!state_.document.scaleRatio && imported->scaleRatio) {
            state_.document.scaleRatio = imported->scaleRatio;
        }
        // The page image still shows them: the blueprint file changed under it.
        editor::renderCurrentPage(state_, host_);
        markupsDirty_ = true;
        changed();
        postNotice(qs(state::annotationsBroughtIn(imported->imported)), false);
    });
    busy_ = true;
    changed();
    watcher->setFuture(QtConcurrent::run(
        [path, imported] { return services::removeImportedAnnotations(path, imported->places); }));
}

}  // namespace kestrin::app
