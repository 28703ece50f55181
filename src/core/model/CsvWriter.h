// A CSV text writer (RFC 4180) for files that spreadsheets open as UTF-8: the text starts with
// a byte-order mark, rows end in CRLF, and a field holding a quote, a comma, a CR or an LF is
// quoted, its quotes doubled. Numbers are spelt as the documents' JSON spells them, whatever
// the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

class CsvWriter {
public:
    CsvWriter();

    void field(std::string_view text);
    // The shortest text that reads back as `number`; an empty field when it is not finite.
    void field(double number);
    void field(std::int64_t number);
    void emptyField();
    void endRow();

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void separate();
    std::string out_;
    bool rowStarted_ = false;
};

}  // namespace kestrin
