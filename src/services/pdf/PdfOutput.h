// A qpdf document written into a file as it is made (never held whole in memory), with the
// protection an export puts on it.
#pragma once

#include <QFileDevice>
#include <QString>

#include "services/pdf/PdfProtection.h"

class QPDF;

namespace kestrin::services {

struct PdfWritten {
    QString error;            // empty when all of it was written
    bool fileFailed = false;  // the file refused a write (a full disk), not qpdf the document
    bool ok() const { return error.isEmpty(); }
};

// `compact` packs the objects that are not streams into compressed object streams (PDF 1.5),
// which many small annotations call for.
PdfWritten writePdf(QPDF& pdf, const PdfProtection& protection, QFileDevice& file,
                    bool compact = false);

}  // namespace kestrin::services
