/*
 * Rewrites PDF bytes through the qpdf library and reads a file's encryption with qpdf's command
 * line tool. A rewrite goes in a fixed order: load, change, break the tree, encrypt, write; an
 * exception in any of these steps becomes false.
 */
#include "QpdfFixtures.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QProcess>
#include <QStandardPaths>
#include <exception>

namespace kestrin::testing {
namespace {

QString qpdfTool() {
    return QStandardPaths::findExecutable(QStringLiteral("qpdf"));
}

}  // namespace

bool rewriteWithQpdf(const QByteArray& bytes, const QString& path, const QpdfRewrite& rewrite) {
    try {
        QPDF pdf;
        // qpdf reads from this buffer without copying it, so the bytes must stay alive as long as
        // the document.
        pdf.processMemoryFile("fixture", bytes.constData(), static_cast<std::size_t>(bytes.size()));
        QPDFPageDocumentHelper(pdf).getAllPages();
        if (rewrite.change) rewrite.change(pdf);
        if (rewrite.breakPageTree) {
            // Comes after the caller's change, which may still need to reach pages through the
            // tree.
            pdf.getRoot().getKey("/Pages").replaceKey("/Kids", QPDFObjectHandle::newNull());
        }
        const QByteArray file = path.toLocal8Bit();
        QPDFWriter writer(pdf, file.constData());
        // The pages the tree no longer reaches stay in the file, where Qt PDF finds them.
        writer.setPreserveUnreferencedObjects(true);
        // Encryption is a setting of the writer, so it must be in place before write().
        if (rewrite.encrypt) rewrite.encrypt(writer);
        writer.write();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool qpdfToolInstalled() {
    return !qpdfTool().isEmpty();
}

std::vector<QString> shownEncryption(const QString& path) {
    const QString tool = qpdfTool();
    if (tool.isEmpty()) return {};
    QProcess qpdf;
    qpdf.start(tool, {QStringLiteral("--show-encryption"), path});
    qpdf.waitForFinished(-1);
    std::vector<QString> lines;
    for (const QString& line : QString::fromUtf8(qpdf.readAllStandardOutput())
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Trimmed first, as the prefix test below would miss an indented line.
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("P = ")) ||
            trimmed.contains(QStringLiteral("password"))) {
            continue;
        }
        lines.push_back(trimmed);
    }
    return lines;
}

}  // namespace kestrin::testing
