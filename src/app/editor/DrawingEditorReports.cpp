// The editor's handover files: the markup register (CSV) and the markup report (PDF) of the
// drawing as the editor holds it, saved or not, written to the temporary directory for the
// share sheet to save a copy of.
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include "app/editor/DrawingEditorController.h"
#include "editor/MarkupRegister.h"
#include "services/WholeWrite.h"
#include "services/pdf/MarkupReportPdf.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DevicePhotos.h"
#include "state/BlueprintFileNames.h"

namespace kestrin::app {
namespace {

// Creates the directory with any missing parents first; one that already exists is fine. The same
// name gives the same path each time, so a later export takes the place of an earlier one.
QString temporaryFile(const std::string& name) {
    const QString directory = services::AppPaths::fromEnvironment().temporaryDirectory();
    QDir().mkpath(directory);
    return QDir(directory).filePath(QString::fromStdString(name));
}

}  // namespace

// Returns the path of the written file, or an empty string after posting a notice. The one scale
// goes to both the rows and the CSV writer, so the two agree on ratio and unit.
QString DrawingEditorController::writeMarkupRegister() {
    const editor::RegisterScale scale{state_.document.scaleRatio, editor::RegisterUnit::metres};
    const std::string csv = editor::markupRegisterCsv(
        editor::registerRows(state_.document.allPagesAnnotations, teamNames_, scale), scale);
    const QString target =
        temporaryFile(state::markupRegisterFileName(state_.document.drawing.name));
    QSaveFile file(target);
    // The steps stop at the first failure. QSaveFile leaves the target untouched until it is
    // committed, so a write that breaks off does not leave half a register under the final name.
    if (file.open(QIODevice::WriteOnly) && services::writeWhole(file, csv) &&
        services::commitWhole(file)) {
        return target;
    }
    postNotice(QStringLiteral("The markup register could not be written: ") + file.errorString(),
               true);
    return {};
}

// Runs one report at a time, as busy_ turns away a second call, and does nothing for a drawing
// without a local file. The outcome comes later, as markupReportWritten or a notice.
void DrawingEditorController::writeMarkupReport() {
    if (busy_ || !state_.document.drawing.localFilePath) return;
    services::MarkupReportSource source;
    source.blueprintPath = QString::fromStdString(*state_.document.drawing.localFilePath);
    source.drawingName = QString::fromStdString(state_.document.drawing.name);
    // The worker reads this copy, so markups can be edited while the report is being written.
    source.pages = state_.document.allPagesAnnotations;
    source.team = teamNames_;
    source.scale = {state_.document.scaleRatio, editor::RegisterUnit::metres};
    // The paths are captured by value, so the worker does not reach back into the controller for
    // them.
    source.pictureOf = [paths = services::AppPaths::fromEnvironment()](const PhotoAnnotation& p) {
        return services::photoPictureOnDevice(paths, p);
    };
    const QString target = temporaryFile(state::markupReportFileName(state_.document.drawing.name));
    const std::uint64_t generation = loadGeneration_;
    auto* watcher = new QFutureWatcher<services::MarkupReportResult>(this);
    // Connected before setFuture so that even a very quick job cannot finish unnoticed. With this
    // as the context object, the handler runs on the controller's thread and is dropped if the
    // controller is destroyed first.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, target] {
        watcher->deleteLater();
        const services::MarkupReportResult result = watcher->result();
        // Cleared before the generation is compared. If another drawing was loaded meanwhile, the
        // result is dropped without a word, but the editor must not stay busy.
        busy_ = false;
        changed();
        if (generation != loadGeneration_) return;
        if (!result.written) {
            postNotice(QStringLiteral("The markup report could not be written: ") + result.error,
                       true);
            return;
        }
        emit markupReportWritten(target);
    });
    busy_ = true;
    changed();
    watcher->setFuture(QtConcurrent::run([source = std::move(source), target] {
        return services::writeMarkupReportPdf(source, target);
    }));
}

}  // namespace kestrin::app
