// qpdf opens a PDF the way a reader does (cross-reference table, then the page tree) and
// leaves the content streams unread; Qt's image reader reads a PNG's or JPEG's header.
#include "storage/BlueprintCheck.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <exception>

namespace kestrin::devserver {

namespace {

// A PDF's header may come after some bytes of junk; readers look within the first kilobyte.
constexpr qint64 kPdfHeaderWindow = 1024;

// Every failure inside the try block becomes a sentence ending for the caller, including one
// thrown while the page tree is walked, so a damaged PDF is an ordinary result and not an
// exception.
std::variant<CheckedBlueprint, QString> checkPdf(const QString& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        const QByteArray file = QFile::encodeName(path);
        pdf.processFile(file.constData());
        const auto pages = QPDFPageDocumentHelper(pdf).getAllPages().size();
        if (pages == 0) return QStringLiteral("is a PDF without pages");
        return CheckedBlueprint{BlueprintKind::pdf, static_cast<int>(pages)};
    } catch (const QPDFExc& error) {
        // QPDFExc is itself a std::exception, so its handler must stay ahead of the general one,
        // or the password case would lose its own wording.
        if (error.getErrorCode() == qpdf_e_password) {
            return QStringLiteral("is a PDF that needs a password to open");
        }
        // The detail leaves out the file name, which the caller's sentence already begins with;
        // simplified() folds line breaks into single spaces.
        return QStringLiteral("is a PDF that cannot be read (%1)")
            .arg(QString::fromStdString(error.getMessageDetail()).simplified());
    } catch (const std::exception& error) {
        return QStringLiteral("is a PDF that cannot be read (%1)")
            .arg(QString::fromUtf8(error.what()).simplified());
    }
}

std::variant<CheckedBlueprint, QString> checkImage(const QString& path, BlueprintKind kind) {
    const QByteArray format = kind == BlueprintKind::png ? "png" : "jpeg";
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    // size() takes the dimensions from the header without decoding pixels. It is invalid when they
    // cannot be read, and isEmpty() also refuses a width or height of 0.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        return QStringLiteral("is a %1 image that cannot be read")
            .arg(kind == BlueprintKind::png ? QStringLiteral("PNG") : QStringLiteral("JPEG"));
    }
    return CheckedBlueprint{kind, 1};
}

}  // namespace

std::variant<CheckedBlueprint, QString> checkBlueprintFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("does not exist");
    if (!info.isFile()) return QStringLiteral("is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    }
    // A shorter file just gives fewer bytes, and an empty one falls through to the last answer.
    const QByteArray start = file.read(kPdfHeaderWindow);
    file.close();
    // The image signatures must stand at the very start and are tested first, because the PDF
    // marker counts anywhere in the window: a PNG with "%PDF-" in its metadata stays a PNG. The
    // five-byte marker is found up to offset 1019 of the 1024 bytes.
    if (start.startsWith("\x89PNG\r\n\x1a\n")) return checkImage(path, BlueprintKind::png);
    if (start.startsWith("\xff\xd8\xff")) return checkImage(path, BlueprintKind::jpeg);
    if (start.contains("%PDF-")) return checkPdf(path);
    return QStringLiteral("is not a PDF, PNG or JPEG file");
}

QString blueprintExtension(BlueprintKind kind) {
    switch (kind) {
        case BlueprintKind::pdf:
            return QStringLiteral("pdf");
        case BlueprintKind::png:
            return QStringLiteral("png");
        case BlueprintKind::jpeg:
            return QStringLiteral("jpg");
    }
    return QStringLiteral("pdf");
}

}  // namespace kestrin::devserver
