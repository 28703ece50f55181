/*
 * Stores a marker photo under a name that carries its drawing's id, and later decides from that
 * name alone which drawing's company may read it. The upload checks session, drawing and picture
 * content in that order before it makes a name. The reading check takes the name apart again with
 * a pattern, so the pattern and the name built in the upload must change together.
 */
#include "api/PhotoFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include "storage/SecretTokens.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {
namespace {

// 16 bytes written in hex are the 32 digits photoName() demands; another count would store photos
// that companyHasPhoto() then refuses.
constexpr int kRandomBytes = 16;

const QRegularExpression& photoName() {
    // At most 18 digits keep the id within a signed 64-bit integer. The anchors and the fixed
    // alphabet leave no room for a path separator in an accepted name.
    static const QRegularExpression pattern(
        QStringLiteral("^photo_d([0-9]{1,18})_[0-9a-f]{32}\\.(png|jpg)$"));
    return pattern;
}

// "png" or "jpg" for a picture whose content Qt's image reader takes for one; empty else.
QString pictureExtension(const QByteArray& body) {
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The content decides, so a body's claimed type plays no part. The size must be readable too:
    // a body with just a picture's first signature bytes is refused, and no pixels are decoded for
    // this.
    const QByteArray format = reader.format();
    if (!reader.canRead() || !reader.size().isValid()) return {};
    if (format == "png") return QStringLiteral("png");
    if (format == "jpeg") return QStringLiteral("jpg");
    return {};
}

}  // namespace

HttpAnswer uploadPhoto(ApiContext& context, const ApiRequest& request) {
    const std::optional<User> user = sessionUser(context, request.cookieHeader);
    if (!user) return notSignedIn();
    HttpAnswer error;
    const std::optional<std::int64_t> drawingId =
        integerParameter(request.query, QStringLiteral("drawing_id"), error);
    if (!drawingId) return error;
    return answerOrServerError([&] {
        if (!context.storage.drawingOfCompany(*drawingId, user->companyId)) {
            return HttpAnswer::failure(404, "Drawing not found");
        }
        const QString extension = pictureExtension(request.body);
        if (extension.isEmpty())
            return HttpAnswer::failure(400, "The photo is not a PNG or JPEG picture");
        QString name;
        // Draws a new name until no stored file has it, so an upload does not take the name of an
        // existing photo.
        do {
            name = QStringLiteral("photo_d%1_%2.%3")
                       .arg(*drawingId)
                       .arg(QString::fromLatin1(randomHex(kRandomBytes)), extension);
        } while (context.storage.hasBlueprintFile(name));
        // QBuffer needs a byte array it may modify, and the request is const. The copy shares its
        // bytes with the body until one of them is written to.
        QByteArray bytes = request.body;
        QBuffer content(&bytes);
        content.open(QIODevice::ReadOnly);
        context.storage.inTransaction([&] { context.storage.addBlueprintFile(name, content); });
        return HttpAnswer::json(
            Json{{"success", true}, {"url", (QStringLiteral("files/") + name).toStdString()}});
    });
}

// For "photo_d42_" with its digits and ".png", the company must have drawing 42 and the file must
// be stored. A malformed name, another company's drawing and a missing file all give the same
// false, so the caller cannot tell them apart.
bool companyHasPhoto(ServerStorage& storage, std::int64_t companyId, const QString& fileName) {
    const QRegularExpressionMatch match = photoName().match(fileName);
    if (!match.hasMatch()) return false;
    bool ok = false;
    const std::int64_t drawingId = match.captured(1).toLongLong(&ok);
    return ok && storage.drawingOfCompany(drawingId, companyId).has_value() &&
           storage.hasBlueprintFile(fileName);
}

}  // namespace kestrin::devserver
