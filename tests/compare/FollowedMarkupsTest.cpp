// The rules the first open of a new revision applies to what the comparison found: pages whose
// alignment is trusted move their markups, a page that could not be aligned moves nothing and
// says so, flags count the markups near changes of each page.
#include <gtest/gtest.h>

#include "MarkupBuilders.h"
#include "services/drawing/QtTextMetrics.h"
#include "services/revision/RevisionFollowUp.h"

namespace kestrin::services {
namespace {

// The confidence only follows the flag (0.95 or 0.3), so no case here pairs a confident score with
// an unaligned page.
revision::PageComparison comparedPage(std::int64_t page, bool aligned,
                                      revision::PageTransform transform,
                                      std::vector<render::Rect> changes) {
    revision::PageComparison c;
    c.page = page;
    c.aligned = aligned;
    c.confidence = aligned ? 0.95 : 0.3;
    c.transform = transform;
    c.changes = std::move(changes);
    c.pageSize = {2000, 1400};
    return c;
}

DrawingRecord revisionB() {
    DrawingRecord d;
    d.blueprintRevision = "B";
    d.previousBlueprintRevision = "A";
    return d;
}

TEST(FollowedMarkups, TrustedPagesMoveAndFlagOthersStayAndSaySo) {
    const QtTextMetrics measurer;
    PageMap markups;
    // The change on page 1 spans x 1520 to 1620 and y 980 to 1040. Moved by 34, the second pin
    // lands at (1534, 1000), inside it, while the first stays far away.
    markups[1].pins = {testing::pin(500, 500), testing::pin(1500, 1000)};
    markups[2].pins = {testing::pin(100, 100)};
    const std::vector<revision::PageComparison> trusted{
        comparedPage(1, true, {1, 0, 34, 0}, {{1520, 980, 100, 60}}),
        comparedPage(2, true, {}, {})};
    const RevisionFollowUp moved = followedMarkups(revisionB(), markups, trusted, measurer);
    EXPECT_TRUE(moved.moved);
    EXPECT_EQ(moved.markups.at(1).pins[0].x, 534);
    EXPECT_EQ(moved.markups.at(2).pins[0].x, 100) << "the identity moves nothing";
    // At 144 page units to the inch, 34 units are 34 * 25.4 / 144 = 5.997 mm, shown as 6.
    EXPECT_EQ(moved.notice, "Markups moved to follow revision B (shifted 6 mm)");
    ASSERT_EQ(moved.flaggedCount, 1);
    // Flags are keyed by page number, and the index is the markup's place in that page's own list,
    // here the second pin.
    EXPECT_EQ(moved.flagged.at(1).at(0).index, 1);

    // Page 1 keeps the transform and change of the first case, so the different outcome comes from
    // the aligned flag alone.
    const std::vector<revision::PageComparison> doubtful{
        comparedPage(1, false, {1, 0, 34, 0}, {{1520, 980, 100, 60}}),
        comparedPage(2, true, {1, 0, 0, 20}, {})};
    const RevisionFollowUp stayed = followedMarkups(revisionB(), markups, doubtful, measurer);
    EXPECT_EQ(stayed.markups.at(1), markups.at(1));
    EXPECT_EQ(stayed.markups.at(2).pins[0].y, 120) << "a trusted page still moves";
    EXPECT_EQ(stayed.flaggedCount, 0) << "an unaligned page's changes are not trusted either";
    // Page 2 did move by 20, yet the notice reports the page that could not be aligned.
    EXPECT_EQ(stayed.notice,
              "Revision B could not be aligned with revision A: markups stay where they were");

    // An aligned page with the identity is no failure either, so there is nothing to tell the
    // user.
    const RevisionFollowUp nothing =
        followedMarkups(revisionB(), markups, {comparedPage(1, true, {}, {})}, measurer);
    EXPECT_FALSE(nothing.moved);
    EXPECT_EQ(nothing.notice, "");
}

}  // namespace
}  // namespace kestrin::services
