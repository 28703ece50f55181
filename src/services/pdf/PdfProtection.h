// A blueprint's protection: whether its PDF is encrypted, with which revision of the standard
// security handler, and what it permits (printing, copying, changing, annotating). Read from
// the source so that every export puts the same protection on again, whatever form the pages
// take; the export opens without a password, as the source did, and gets a new owner password
// of its own (the source's cannot be known).
#pragma once

#include <QString>
#include <optional>

#include <qpdf/Constants.h>

class QPDF;
class QPDFWriter;

namespace kestrin::services {

struct PdfProtection {
    int revision = 0;  // of the security handler; 0 for an unencrypted document
    bool aes = false;
    bool encryptMetadata = true;
    bool accessibility = true;
    bool extract = true;
    bool assemble = true;
    bool annotate = true;
    bool fillForms = true;
    bool modifyOther = true;
    qpdf_r3_print_e print = qpdf_r3p_full;

    bool encrypted() const { return revision > 0; }
    friend bool operator==(const PdfProtection&, const PdfProtection&) = default;
};

struct ProtectionRead {
    std::optional<PdfProtection> protection;  // none when it could not be read
    QString error;
};

// The protection of a document qpdf has opened.
PdfProtection protectionOf(QPDF& pdf);

// The protection of the PDF at `path`, also where qpdf cannot decrypt or repair the file: the
// encryption dictionary is read without decrypting anything, and a file qpdf cannot parse at
// all counts as unencrypted only when no encryption dictionary appears in its bytes.
ProtectionRead protectionOfFile(const QString& path);

// Makes `writer` encrypt what it writes as `protection` says; nothing for an unencrypted one.
// Revisions 2 to 4 are written as they were (RC4 or AES-128), 5 and 6 as AES-256.
void protect(QPDFWriter& writer, const PdfProtection& protection);

}  // namespace kestrin::services
