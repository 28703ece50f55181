#include "services/pdf/PdfOutput.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <stdexcept>
#include <string>

#include "services/WholeWrite.h"

namespace kestrin::services {
namespace {

// The end of qpdf's output pipeline. qpdf writes in small pieces; they are gathered and
// handed to the file a large piece at a time, each whole, as a file reports why a large
// write failed (a full disk) where a buffered small one only says that it failed. The first
// write the file refuses stops the writer with the file system's message.
class IntoFile : public Pipeline {
public:
    explicit IntoFile(QFileDevice& file) : Pipeline("export file", nullptr), file_(file) {}

    void write(unsigned char const* data, size_t length) override {
        gathered_.append(reinterpret_cast<const char*>(data), length);
        if (gathered_.size() >= kPiece && !handOn()) {
            throw std::runtime_error(failure_.toStdString());
        }
    }
    // qpdf may finish its pipelines while it unwinds, where nothing may throw: the rest is
    // handed on by handOn once the writer is done.
    void finish() override {}

    // Hands what is gathered to the file; false (with failure() set) when the file refuses.
    bool handOn() {
        if (gathered_.empty() || !failure_.isEmpty()) return failure_.isEmpty();
        if (!writeWhole(file_, gathered_)) {
            failure_ = file_.errorString();
            return false;
        }
        gathered_.clear();
        return true;
    }

    const QString& failure() const { return failure_; }

private:
    static constexpr std::size_t kPiece = 1 << 20;

    QFileDevice& file_;
    std::string gathered_;
    QString failure_;
};

}  // namespace

PdfWritten writePdf(QPDF& pdf, const PdfProtection& protection, QFileDevice& file, bool compact) {
    IntoFile into(file);
    try {
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&into);
        protect(writer, protection);
        if (compact) writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        if (!into.handOn()) return {into.failure(), true};
        return {};
    } catch (const std::exception& error) {
        if (!into.failure().isEmpty()) return {into.failure(), true};
        return {QString::fromUtf8(error.what()), false};
    }
}

}  // namespace kestrin::services
