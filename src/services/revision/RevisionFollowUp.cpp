#include "services/revision/RevisionFollowUp.h"

#include "revision/ChangedAreaMarkups.h"
#include "revision/MarkupsFollowTransform.h"
#include "state/RevisionTexts.h"

namespace kestrin::services {

std::variant<std::vector<revision::PageComparison>, ComparisonRefusal> compareRevisionPages(
    const DrawingRecord& drawing, const ComparisonOptions& options) {
    if (!drawing.previousFilePath || !drawing.localFilePath) {
        return ComparisonRefusal{"the drawing has no previous revision on this device"};
    }
    const QString previous = QString::fromStdString(*drawing.previousFilePath);
    const QString current = QString::fromStdString(*drawing.localFilePath);
    const auto count = commonPageCount(previous, current);
    if (const auto* refusal = std::get_if<ComparisonRefusal>(&count)) return *refusal;
    std::vector<revision::PageComparison> pages;
    for (std::int64_t page = 1; page <= std::get<std::int64_t>(count); ++page) {
        auto compared = compareBlueprintPage(previous, current, page, options);
        if (const auto* refusal = std::get_if<ComparisonRefusal>(&compared)) return *refusal;
        pages.push_back(std::get<ComparedPage>(compared).comparison);
    }
    return pages;
}

RevisionFollowUp followedMarkups(const DrawingRecord& drawing, const PageMap& markups,
                                 std::vector<revision::PageComparison> pages,
                                 const render::TextMeasurer& measurer) {
    RevisionFollowUp result;
    result.markups = markups;
    result.pages = std::move(pages);
    const revision::PageComparison* firstMoved = nullptr;
    bool unaligned = false;
    for (const revision::PageComparison& page : result.pages) {
        const auto markupsOfPage = result.markups.find(page.page);
        if (markupsOfPage == result.markups.end() || markupsOfPage->second.isEmpty()) continue;
        if (!page.aligned) {
            unaligned = true;
            continue;
        }
        if (page.movesMarkups()) {
            markupsOfPage->second =
                revision::followingTransform(markupsOfPage->second, page.transform);
            result.moved = true;
            if (!firstMoved) firstMoved = &page;
        }
        auto flagged =
            revision::markupsInChangedAreas(markupsOfPage->second, page.changes, measurer);
        result.flaggedCount += static_cast<std::int64_t>(flagged.size());
        if (!flagged.empty()) result.flagged[page.page] = std::move(flagged);
    }
    const std::string label = drawing.blueprintRevision.value_or("new");
    if (unaligned) {
        result.notice =
            state::notAlignedText(label, drawing.previousBlueprintRevision.value_or("A"));
    } else if (firstMoved) {
        result.notice =
            state::markupsMovedText(label, revision::centreShiftMillimetres(*firstMoved));
    }
    return result;
}

std::variant<RevisionFollowUp, ComparisonRefusal> followRevision(
    const DrawingRecord& drawing, const PageMap& markups, const render::TextMeasurer& measurer,
    const ComparisonOptions& options) {
    auto pages = compareRevisionPages(drawing, options);
    if (const auto* refusal = std::get_if<ComparisonRefusal>(&pages)) return *refusal;
    return followedMarkups(drawing, markups,
                           std::move(std::get<std::vector<revision::PageComparison>>(pages)),
                           measurer);
}

}  // namespace kestrin::services
