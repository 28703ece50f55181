/*
 * Carries a document's encryption settings from reading to writing. protectionOf copies them from
 * an open document into a PdfProtection, and protectionOfFile wraps it for a path, falling back to
 * a search of the raw bytes when qpdf throws. protect then hands the settings to a writer,
 * choosing the qpdf call by revision. Revision 0 stands for no encryption throughout, so a default
 * PdfProtection makes protect add none.
 */
#include "services/pdf/PdfProtection.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <exception>

namespace kestrin::services {
namespace {

// Whether the bytes of the file hold `word` anywhere (read a piece at a time).
bool fileMentions(const QString& path, const QByteArray& word) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;  // unknown: assume the worst
    constexpr qint64 kPiece = 1 << 20;
    QByteArray carried;
    while (!file.atEnd()) {
        const QByteArray piece = carried + file.read(kPiece);
        if (file.error() != QFileDevice::NoError) return true;
        if (piece.contains(word)) return true;
        // Keeps one byte less than the word, so a match split between two pieces is still found:
        // for the 8 bytes of "/Encrypt", 7 are carried. The carried part alone can't hold the
        // whole word.
        carried = piece.right(word.size() - 1);
    }
    return false;
}

// A password nobody knows: the export's owner password.
std::string unknownPassword() {
    // 24 random bytes become 48 hex digits, which pass through c_str() without an embedded zero.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toHex().toStdString();
}

}  // namespace

PdfProtection protectionOf(QPDF& pdf) {
    int revision = 0;
    int permissions = 0;
    int version = 0;
    QPDF::encryption_method_e streams = QPDF::e_none;
    QPDF::encryption_method_e strings = QPDF::e_none;
    QPDF::encryption_method_e files = QPDF::e_none;
    if (!pdf.isEncrypted(revision, permissions, version, streams, strings, files)) return {};
    PdfProtection protection;
    // Encrypted documents must not end up with revision 0, which encrypted() takes for
    // unencrypted.
    protection.revision = std::max(revision, 2);
    protection.aes = streams == QPDF::e_aes || streams == QPDF::e_aesv3;
    QPDFObjectHandle metadata = pdf.getTrailer().getKey("/Encrypt").getKey("/EncryptMetadata");
    // A missing or non-boolean entry counts as true, the default in the PDF standard.
    protection.encryptMetadata = !metadata.isBool() || metadata.getBoolValue();
    protection.accessibility = pdf.allowAccessibility();
    protection.extract = pdf.allowExtractAll();
    protection.assemble = pdf.allowModifyAssembly();
    protection.annotate = pdf.allowModifyAnnotation();
    protection.fillForms = pdf.allowModifyForm();
    protection.modifyOther = pdf.allowModifyOther();
    // The highest level is asked first, since a document that allows high-resolution printing
    // would otherwise be recorded as low.
    protection.print = pdf.allowPrintHighRes()  ? qpdf_r3p_full
                       : pdf.allowPrintLowRes() ? qpdf_r3p_low
                                                : qpdf_r3p_none;
    return protection;
}

ProtectionRead protectionOfFile(const QString& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A key of our own instead of a password: nothing is decrypted, and the encryption
        // dictionary, which is never encrypted, reads as it is.
        pdf.setPasswordIsHexKey(true);
        const QByteArray file = path.toLocal8Bit();
        pdf.processFile(file.constData(), "00");
        return {protectionOf(pdf), {}};
    } catch (const std::exception& error) {
        if (!fileMentions(path, QByteArrayLiteral("/Encrypt"))) return {PdfProtection{}, {}};
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

void protect(QPDFWriter& writer, const PdfProtection& protection) {
    // qpdf's writer carries over the source's encryption unless told not to, so this comes before
    // the early return.
    writer.setPreserveEncryption(false);
    if (!protection.encrypted()) return;
    const std::string owner = unknownPassword();
    const PdfProtection& p = protection;
    switch (p.revision) {
        // Revision 2 has four permissions and no print levels, so low-resolution printing is
        // written as printing allowed. The empty first argument is the user password, which lets
        // the file open without a prompt.
        case 2:
            writer.setR2EncryptionParametersInsecure("", owner.c_str(), p.print != qpdf_r3p_none,
                                                     p.modifyOther, p.extract, p.annotate);
            return;
        case 3:
            writer.setR3EncryptionParametersInsecure("", owner.c_str(), p.accessibility, p.extract,
                                                     p.assemble, p.annotate, p.fillForms,
                                                     p.modifyOther, p.print);
            return;
        case 4:
            writer.setR4EncryptionParametersInsecure(
                "", owner.c_str(), p.accessibility, p.extract, p.assemble, p.annotate, p.fillForms,
                p.modifyOther, p.print, p.encryptMetadata, p.aes);
            return;
        // Takes revision 5 and everything above; p.aes is not passed because this form has no RC4
        // variant.
        default:
            writer.setR6EncryptionParameters("", owner.c_str(), p.accessibility, p.extract,
                                             p.assemble, p.annotate, p.fillForms, p.modifyOther,
                                             p.print, p.encryptMetadata);
            return;
    }
}

}  // namespace kestrin::services
