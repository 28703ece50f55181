#include "services/revision/RevisionFollowUp.h"

#include "revision/ChangedAreaMarkups.h"
#include "revision/MarkupsFollowTransform.h"
#include "state/RevisionTexts.h"

namespace kestrin::services {

std::variant<RevisionFollowUp, ComparisonRefusal> followRevision(
    const DrawingRecord& drawing, const PageMap& markups, const render::TextMeasurer& measurer,
    const ComparisonOptions& options) {
    if (!drawing.previousFilePath || !drawing.localFilePath) {
        return ComparisonRefusal{"the drawing has no previous revision on this device"};
    }
    const QString previous = QString::fromStdString(*drawing.previousFilePath);
    const QString current = QString::fromStdString(*drawing.localFilePath);
    const auto count = commonPageCount(previous, current);
    if (const auto* refusal = std::get_if<ComparisonRefusal>(&count)) return *refusal;

    RevisionFollowUp result;
    result.markups = markups;
    const revision::PageComparison* firstMoved = nullptr;
    bool unaligned = false;
    for (std::int64_t page = 1; page <= std::get<std::int64_t>(count); ++page) {
        auto compared = compareBlueprintPage(previous, current, page, options);
        if (const auto* refusal = std::get_if<ComparisonRefusal>(&compared)) return *refusal;
        result.pages.push_back(std::get<ComparedPage>(compared).comparison);
    }
    for (const revision::PageComparison& page : result.pages) {
        const auto markupsOfPage = result.markups.find(page.page);
        if (markupsOfPage == result.markups.end() || markupsOfPage->second.isEmpty()) continue;
        if (!page.aligned) {
            unaligned = true;
            continue;
        }
        if (page.movesMarkups()) {
            markupsOfPage->second = revision::followingTransform(markupsOfPage->second,
                                                                 page.transform);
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
        result.notice = state::notAlignedText(label, drawing.previousBlueprintRevision.value_or("A"));
    } else if (firstMoved) {
        result.notice =
            state::markupsMovedText(label, revision::centreShiftMillimetres(*firstMoved));
    }
    return result;
}

}  // namespace kestrin::services
