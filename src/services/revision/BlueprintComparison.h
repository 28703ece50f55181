// Two revisions of a blueprint file compared page by page: each page rendered as the editor
// shows it (with a deadline), turned to grey and handed to the comparison. Any thread.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compare/PageRaster.h"
#include "revision/PageComparison.h"

namespace kestrin::services {

struct ComparedPage {
    compare::PageRaster oldPage;
    compare::PageRaster newPage;
    revision::PageComparison comparison;
};

// Why a file could not be compared, in one line ("old.pdf gives no page image").
struct ComparisonRefusal {
    std::string reason;
};

struct ComparisonOptions {
    double density = 2.0;  // pixels per page unit, as the editor renders
    std::chrono::milliseconds pageTimeout{60000};
};

// The pages both files have, in order (1 to the smaller page count): a PDF that gives no
// pages, or an image that does not read, is refused.
std::variant<std::int64_t, ComparisonRefusal> commonPageCount(const QString& oldFile,
                                                              const QString& newFile);

// Page `page` of both files, compared; the rasters stay with it for an overlay.
std::variant<ComparedPage, ComparisonRefusal> compareBlueprintPage(
    const QString& oldFile, const QString& newFile, std::int64_t page,
    const ComparisonOptions& options = {});

}  // namespace kestrin::services
