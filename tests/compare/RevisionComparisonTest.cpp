// The comparison of two revisions on pairs made from real corpus sheets: every edit found,
// hardly a false box, the sheet's move measured to a page unit and the markups carried with it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "SyntheticRevision.h"
#include "TestFiles.h"
#include "compare/PageComparer.h"
#include "model/PageAnnotations.h"
#include "revision/ChangeRegions.h"
#include "revision/MarkupsFollowTransform.h"

namespace kestrin {
namespace {

using revision::PageTransform;
using testing::Replot;

// Renders each sheet once per test run and hands out a reference into the cache. Later insertions
// into a std::map leave references to its elements valid, so a test can hold two sheets at once.
// Check corpusPresent() first, because a sheet not yet cached is rendered from its file.
const compare::PageRaster& sheet(const std::string& name) {
    static std::map<std::string, compare::PageRaster> rendered;
    auto found = rendered.find(name);
    if (found == rendered.end()) {
        found =
            rendered.emplace(name, testing::renderedSheet(testing::corpusDir() / "pdf" / name, 1))
                .first;
    }
    return found->second;
}

// Looks for the pdf folder only: a corpus that lacks one of the named sheets is not skipped.
bool corpusPresent() {
    return std::filesystem::exists(testing::corpusDir() / "pdf");
}

std::string shown(render::Rect r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return out.str();
}

std::string shownAll(const std::vector<render::Rect>& boxes) {
    std::string all;
    for (const render::Rect& box : boxes) all += shown(box) + " ";
    return all;
}

render::Rect widened(render::Rect r, double by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Places are fractions of the page, so the same markups suit every sheet size. They reach out
// towards the corners, where a small error in rotation or scale shifts a point the most.
PageAnnotations markupsAcrossThePage(render::Size page) {
    PageAnnotations markups;
    PinAnnotation pin;
    pin.x = 0.1 * page.width;
    pin.y = 0.9 * page.height;
    markups.pins.push_back(pin);
    ShapeAnnotation line;
    line.type = "line";
    line.x = 0.05 * page.width;
    line.y = 0.05 * page.height;
    line.x2 = 0.95 * page.width;
    line.y2 = 0.95 * page.height;
    markups.shapes.push_back(line);
    // Copied from the line, so it keeps y and y2 and becomes a narrow box along the right side,
    // nearly as tall as the page.
    ShapeAnnotation box = line;
    box.type = "rect";
    box.x = 0.8 * page.width;
    box.x2 = 0.9 * page.width;
    markups.shapes.push_back(box);
    return markups;
}

// The largest difference in any single coordinate, not a distance: ends that are off by 2 in both
// x and y give 2, not 2.8.
double farthest(const ShapeAnnotation& a, const ShapeAnnotation& b) {
    return std::max(
        {std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.x2 - b.x2), std::abs(a.y2 - b.y2)});
}

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to describe a failing case by
// its sheet and transform instead of its raw bytes.
struct PairCase {
    std::string sheet;
    Replot replot;
    friend void PrintTo(const PairCase& c, std::ostream* out) {
        const PageTransform& t = c.replot.transform;
        *out << c.sheet << " scale " << t.scale << " rotation " << t.rotationDegrees << " dx "
             << t.dx << " dy " << t.dy << (c.replot.scanned ? " scanned" : "");
    }
};

class RevisionPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(RevisionPairs, FindEveryEditAndTheSheetsMove) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << testing::corpusDir();
    const PairCase& c = GetParam();
    const testing::RevisionPair pair = testing::revisionPair(sheet(c.sheet), c.replot);
    const revision::PageComparison found = compare::comparePages(pair.previous, pair.next);

    EXPECT_TRUE(found.aligned) << "confidence " << found.confidence;
    // Both transforms are judged by where they put the sheet's corners. Scale, rotation and shift
    // can trade off against one another, so comparing them one by one would not tell how far the
    // drawing is off.
    EXPECT_LE(revision::cornerDistance(found.transform, pair.truth, pair.next.sizeInUnits), 1.0)
        << "found scale " << found.transform.scale << " rotation "
        << found.transform.rotationDegrees << " dx " << found.transform.dx << " dy "
        << found.transform.dy;

    // The two checks differ in strictness. An edit counts as found only if a single box, widened
    // by one unit on each side, holds all of it; a box counts as explained as soon as it touches
    // any edit. A large merged box can therefore explain itself and cover several edits.
    std::vector<bool> explained(found.changes.size(), false);
    for (const render::Rect& edit : pair.edited) {
        bool inside = false;
        for (std::size_t i = 0; i < found.changes.size(); ++i) {
            if (revision::contains(widened(found.changes[i], 1), edit)) inside = true;
            if (revision::gapBetween(found.changes[i], edit) == 0) explained[i] = true;
        }
        EXPECT_TRUE(inside) << "edit " << shown(edit) << " in none of " << shownAll(found.changes);
    }
    const auto falseBoxes = std::count(explained.begin(), explained.end(), false);
    // One unexplained box is tolerated in each pair; a second fails the test.
    EXPECT_LE(falseBoxes, 1) << found.changes.size() << " boxes";

    // The same markups are carried once by the measured transform and once by the true one, so the
    // tolerance of 2 units covers only the error of the measurement, not the way markups are
    // moved.
    const PageAnnotations markups = markupsAcrossThePage(pair.previous.sizeInUnits);
    const PageAnnotations moved = revision::followingTransform(markups, found.transform);
    const PageAnnotations truth = revision::followingTransform(markups, pair.truth);
    EXPECT_NEAR(moved.pins[0].x, truth.pins[0].x, 2);
    EXPECT_NEAR(moved.pins[0].y, truth.pins[0].y, 2);
    for (std::size_t i = 0; i < truth.shapes.size(); ++i) {
        EXPECT_LE(farthest(moved.shapes[i], truth.shapes[i]), 2) << truth.shapes[i].type;
    }
}

// Five replots for each of three sheets, 15 cases in all: a plain shift, two with scale and
// rotation in opposite directions, a scanned one and one that does not move. The test names below
// rely on there being five.
std::vector<PairCase> pairCases() {
    std::vector<PairCase> cases;
    for (const char* name : {"issue12810.pdf", "issue14497.pdf", "test-3143.pdf"}) {
        cases.push_back({name, {{1, 0, 60, -44}}});
        cases.push_back({name, {{1.02, 0.5, -50, 36}}});
        cases.push_back({name, {{0.98, -0.5, 40, 60}}});
        cases.push_back({name, {{1.01, 0.3, 24, -16}, true}});
        cases.push_back({name, {{1, 0, 0, 0}}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CorpusSheets, RevisionPairs, ::testing::ValuesIn(pairCases()),
                         [](const auto& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, so the extension and the dashes go. The index modulo 5
                             // is the replot's place within its sheet: index 12 is the third
                             // sheet's third replot, "test3143_2". With a sixth replot per sheet,
                             // indices 0 and 5 would both give "issue12810_0", so change the 5
                             // together with pairCases().
                             std::string name =
                                 info.param.sheet.substr(0, info.param.sheet.find('.'));
                             std::erase_if(name, [](char c) { return c == '_' || c == '-'; });
                             return name + "_" + std::to_string(info.index % 5);
                         });

TEST(RevisionComparison, IdenticalSheetsGiveTheIdentityAndNoChanges) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << testing::corpusDir();
    for (const char* name : {"issue12810.pdf", "test-3143.pdf"}) {
        const testing::RevisionPair pair =
            testing::revisionPair(sheet(name), Replot{{}, false, false});
        const revision::PageComparison found = compare::comparePages(pair.previous, pair.next);
        EXPECT_TRUE(found.aligned) << name;
        // Exact equality, not a tolerance: an unmoved sheet must give the identity itself, or its
        // markups could creep a little.
        EXPECT_EQ(found.transform, PageTransform{}) << name;
        EXPECT_TRUE(found.changes.empty()) << name;
        EXPECT_FALSE(found.movesMarkups()) << name;
        // The common area is reported only when the pages differ in size.
        EXPECT_FALSE(found.commonArea) << name;
    }
}

TEST(RevisionComparison, ScannedCopyOfTheSameSheetShowsNoChanges) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << testing::corpusDir();
    const testing::RevisionPair pair =
        testing::revisionPair(sheet("issue12810.pdf"), Replot{{1.005, 0.2, 12, 30}, true, false});
    const revision::PageComparison found = compare::comparePages(pair.previous, pair.next);
    EXPECT_TRUE(found.aligned);
    // Scanning may leave one stray box, the same allowance as for the edited pairs.
    EXPECT_LE(found.changes.size(), 1u);
}

TEST(RevisionComparison, PagesOfDifferentSizesAreComparedWithinTheirCommonArea) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << testing::corpusDir();
    const compare::PageRaster& whole = sheet("issue12810.pdf");
    compare::PageRaster cropped;
    const int keptWidth = whole.gray.cols - 300;
    // A cv::Mat region shares its pixels with the whole sheet, which is the cached one; clone()
    // gives the cropped page pixels of its own.
    cropped.gray = whole.gray(cv::Rect(0, 0, keptWidth, whole.gray.rows)).clone();
    // The width in units shrinks along with the pixels, so both rasters keep the same resolution
    // and the crop does not look like a change of scale.
    cropped.sizeInUnits = {keptWidth / whole.pixelsPerUnit(), whole.sizeInUnits.height};

    const revision::PageComparison found = compare::comparePages(whole, cropped);
    EXPECT_TRUE(found.aligned);
    EXPECT_TRUE(found.changes.empty());
    // An assertion that stops the test, since the next line reads the optional.
    ASSERT_TRUE(found.commonArea);
    EXPECT_LE(found.commonArea->x + found.commonArea->width, cropped.sizeInUnits.width + 1);
    // Only the right side was cut off, so the origin is unchanged and the true transform is the
    // identity.
    EXPECT_LE(revision::cornerDistance(found.transform, {}, cropped.sizeInUnits), 1.0);
}

TEST(RevisionComparison, SheetsWithNothingInCommonAreNotAligned) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << testing::corpusDir();
    const revision::PageComparison found =
        compare::comparePages(sheet("test-3143.pdf"), sheet("issue12810.pdf"));
    EXPECT_FALSE(found.aligned) << "confidence " << found.confidence;
    EXPECT_FALSE(found.movesMarkups());
}

}  // namespace
}  // namespace kestrin
