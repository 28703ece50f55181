// Blueprint PDFs changed with qpdf for the export tests: a page tree qpdf cannot follow (while
// Qt PDF still finds the pages), encryption, and what qpdf's own tool says of a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QPDF;
class QPDFWriter;

namespace kestrin::testing {

struct QpdfRewrite {
    // Takes the kids out of the root of the page tree: qpdf then finds no pages, Qt PDF still
    // shows every page (it finds them by their type).
    bool breakPageTree = false;
    // Changes the document before it is written (its pages, catalogue).
    std::function<void(QPDF&)> change;
    // Sets the writer's encryption.
    std::function<void(QPDFWriter&)> encrypt;
};

// `bytes` written again by qpdf to `path` as `rewrite` says; false when that fails.
bool rewriteWithQpdf(const QByteArray& bytes, const QString& path, const QpdfRewrite& rewrite);

// What `qpdf --show-encryption` says of the file's protection (opened with the empty
// password): the revision, each permission and the encryption methods. Left out are the raw
// P value, whose unused bits writers fill as they like, and what it says of passwords (an
// export has an owner password of its own). Empty when qpdf is missing.
std::vector<QString> shownEncryption(const QString& path);

// Whether qpdf's command line tool is there to judge with.
bool qpdfToolInstalled();

}  // namespace kestrin::testing
