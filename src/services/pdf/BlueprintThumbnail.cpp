// Finding or making a blueprint's card picture.
#include "services/pdf/BlueprintThumbnail.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "services/WholeWrite.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "state/BlueprintFileNames.h"

namespace kestrin::services {
namespace {

// Maps a blueprint file to a PNG whose name is computed from the file's absolute path, size and
// modification time, so a changed file simply finds no match. One entry point only looks the
// picture up; the other also renders, tags, writes and then prunes. Both take the name from the
// same helper, which must stay so for one to find what the other wrote.
constexpr char kPagesKey[] = "Pages";

bool writePicture(const QImage& image, const QString& path) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, so a failed encode leaves any picture already at this
    // path untouched.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

// Pictures of earlier versions of the blueprint: the same prefix, another name.
void removeEarlierPictures(QDir folder, const QString& prefix, const QString& kept) {
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files)) {
        if (name != kept) folder.remove(name);
    }
}

// The picture's name for the blueprint file as it is now; empty when there is no such file.
QString pictureName(const QFileInfo& blueprint) {
    if (!blueprint.isFile()) return {};
    return QString::fromStdString(
        state::thumbnailFileName(blueprint.absoluteFilePath().toStdString(), blueprint.size(),
                                 blueprint.lastModified().toMSecsSinceEpoch()));
}

}  // namespace

std::optional<QString> keptBlueprintThumbnail(const QString& blueprintPath, const QString& folder) {
    const QString name = pictureName(QFileInfo(blueprintPath));
    if (name.isEmpty()) return std::nullopt;
    const QString picture = QDir(folder).filePath(name);
    // The page count isn't checked here, so this can return a picture that blueprintThumbnail
    // would make again.
    if (!QFileInfo::exists(picture)) return std::nullopt;
    return picture;
}

std::optional<QString> blueprintThumbnail(const QString& blueprintPath, const QString& folder,
                                          const std::atomic<bool>& cancelled) {
    const QFileInfo blueprint(blueprintPath);
    // Named before rendering: if the blueprint changes meanwhile, the picture lands under the old
    // state's name and the next lookup misses it.
    const QString name = pictureName(blueprint);
    if (name.isEmpty()) return std::nullopt;
    const std::string path = blueprint.absoluteFilePath().toStdString();
    const QDir pictures(folder);
    const QString picture = pictures.filePath(name);
    // Tests that a count is present, not its value: a stored 0 passes.
    if (QFileInfo::exists(picture) && thumbnailPageCount(picture)) return picture;

    const auto pages = std::make_shared<std::atomic<int>>(0);
    const TimedPageImage rendered = BlueprintPdfEngine::renderPreviewWithin(
        blueprintPath, kThumbnailSize, kThumbnailRenderTimeout, cancelled, pages);
    if (!rendered.image) return std::nullopt;
    QImage image = rendered.image->image();
    // Must precede writePicture, which saves the text into the PNG.
    image.setText(QString::fromLatin1(kPagesKey), QString::number(pages->load()));
    if (!QDir().mkpath(folder) || !writePicture(image, picture)) return std::nullopt;
    // Runs only after a successful write, so a failure keeps the earlier pictures.
    removeEarlierPictures(pictures, QString::fromStdString(state::thumbnailNamePrefix(path)), name);
    return picture;
}

std::optional<int> thumbnailPageCount(const QString& picture) {
    QImageReader reader(picture);
    bool counted = false;
    // A missing text reads as an empty string, which fails to convert: "12" gives 12, "" gives
    // none.
    const int pages = reader.text(QString::fromLatin1(kPagesKey)).toInt(&counted);
    if (!counted) return std::nullopt;
    return pages;
}

}  // namespace kestrin::services
