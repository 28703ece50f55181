// What the administration commands print: results on standard output, lists as a table or,
// with --json, as one JSON array of objects whose keys are the table's columns; a refusal is
// an AdminError, printed as one line on standard error.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/JsonFields.h"

namespace kestrin::devserver {

// A command's refusal: nothing was changed, and `what()` says why in one line.
class AdminError : public std::runtime_error {
public:
    explicit AdminError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A list: the columns, named as the JSON keys are, and rows of values (ids as numbers).
struct Listing {
    std::vector<std::string> columns;
    std::vector<std::vector<Json>> rows;
};

void printLine(const QString& text);
// "kestrin-devserver: MESSAGE" on standard error, its line breaks turned into spaces.
void printFailure(const QString& message);
void printListing(const Listing& listing, bool json);

}  // namespace kestrin::devserver
