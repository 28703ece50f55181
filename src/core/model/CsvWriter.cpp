/*
 * Builds the text in one string, field by field. Each field calls separate() first, and endRow()
 * resets its flag so that the next row starts without a comma.
 */
#include "model/CsvWriter.h"

#include <cmath>

#include "model/JsonWriter.h"

namespace kestrin {

CsvWriter::CsvWriter() : out_(kUtf8ByteOrderMark) {}

void CsvWriter::separate() {
    if (rowStarted_) out_.push_back(',');
    rowStarted_ = true;
}

void CsvWriter::field(std::string_view text) {
    separate();
    if (text.find_first_of("\",\r\n") == std::string_view::npos) {
        out_.append(text);
        return;
    }
    // The text a"b comes out as "a""b".
    out_.push_back('"');
    for (const char c : text) {
        if (c == '"') out_.push_back('"');
        out_.push_back(c);
    }
    out_.push_back('"');
}

void CsvWriter::field(double number) {
    separate();
    // The separator is already written, so a NaN leaves an empty column and later fields keep
    // their places.
    if (std::isfinite(number)) appendJsonNumber(out_, number);
}

void CsvWriter::field(std::int64_t number) {
    separate();
    out_.append(std::to_string(number));
}

void CsvWriter::emptyField() {
    separate();
}

void CsvWriter::endRow() {
    out_.append("\r\n");
    rowStarted_ = false;
}

}  // namespace kestrin
