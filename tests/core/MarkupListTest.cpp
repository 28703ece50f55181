// The markups panel: groups in catalogue order with their counts, the filters, authors' names,
// and showing a row (page, selection, centred view, its layer brought back into sight).
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/MarkupList.h"
#include "editor/MarkupMeasures.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {
namespace {

// Pages 1 and 3 have markups and page 2 has none. The last argument of a device is its author. One
// name is spelt in lower case and one is foreign to the catalogue, so that the tests can see how
// both are grouped.
PageMap drawing() {
    PageMap pages;
    pages[1].pins = {testing::device("Smoke Detector", "SD 1", 100, 100, 7),
                     testing::device("power socket", "PS 1", 50, 50),
                     testing::device("Mystery Box", "MB", 10, 10, 9)};
    pages[1].shapes = {testing::shape("rect", 0, 0, 10, 10), testing::line(0, 0, 5, 5)};
    pages[3].pins = {testing::device("Smoke Detector", "SD 2", 600, 400, 7),
                     testing::device("Standard Pin", "P", 1, 1)};
    // This text shares author 9 with the Mystery Box pin, so an author filter has to reach across
    // element kinds and pages.
    TextAnnotation text;
    text.text = "Riser";
    text.userId = 9;
    pages[3].texts = {text};
    return pages;
}

// The part of a group that the order and count checks compare; the rows are checked on their own.
struct Seen {
    std::string section;
    std::string title;
    std::size_t onPage;
    std::size_t inDrawing;
};

std::vector<Seen> seen(const std::vector<MarkupGroup>& groups) {
    std::vector<Seen> out;
    for (const auto& g : groups) out.push_back({g.section, g.title, g.onPage, g.inDrawing});
    return out;
}

// Comparing two vectors of Seen needs this operator, and it is found because it stands in the same
// namespace as the type.
bool operator==(const Seen& a, const Seen& b) {
    return a.section == b.section && a.title == b.title && a.onPage == b.onPage &&
           a.inDrawing == b.inDrawing;
}

// Page 1 is the current one. A group with nothing on it is still listed with a count of 0, as
// Standard Pin is, while Smoke Detector has one pin on page 1 and another on page 3, hence 1 and
// 2.
TEST(MarkupList, GroupsFollowTheCatalogueAndCountPerPageAndDrawing) {
    const auto groups = markupGroups(drawing(), 1, {});
    const std::vector<Seen> expected{
        {"General / Site", "Standard Pin", 0, 1},
        {"General / Site", "Mystery Box", 1, 1},  // not in the catalogue: after its items
        {"Electrical", "Power Socket", 1, 1},     // the catalogue's spelling
        {"Fire Alarm System", "Smoke Detector", 1, 2},
        {"Texts", "Texts", 0, 1},
        {"Shapes", "Line", 1, 1},
        {"Shapes", "Rectangle", 1, 1},
    };
    EXPECT_EQ(seen(groups), expected);
    // Rows run in page order, and a row's index counts within its own page's list: SD 2 is the
    // first pin of page 3, so its index is 0 although it is the second row.
    const auto& smoke = groups[3].rows;
    ASSERT_EQ(smoke.size(), 2u);
    EXPECT_EQ(smoke[0].label, "SD 1");
    EXPECT_EQ(smoke[1].page, 3);
    EXPECT_EQ(smoke[1].index, 0);
}

TEST(MarkupList, FiltersNarrowTheGroupsAndTheirCounts) {
    struct Case {
        const char* name;
        const char* section;  // nullptr: any
        std::optional<std::int64_t> author;
        std::optional<std::int64_t> page;
        std::vector<std::string> titles;
    };
    // The conditions add up: a markup has to meet each one that is set. In the case with all
    // three, SD 1 fits by trade and author but lies on page 1, so the group rests on SD 2 alone.
    // Groups left without a row disappear.
    for (const Case& c : std::vector<Case>{
             {"trade", "Fire Alarm System", {}, {}, {"Smoke Detector"}},
             {"texts", "Texts", {}, {}, {"Texts"}},
             {"author", nullptr, 9, {}, {"Mystery Box", "Texts"}},
             {"page", nullptr, {}, 3, {"Standard Pin", "Smoke Detector", "Texts"}},
             {"all three", "Fire Alarm System", 7, 3, {"Smoke Detector"}},
             {"nothing", "Security & Access Control", {}, {}, {}},
         }) {
        SCOPED_TRACE(c.name);
        MarkupFilter filter;
        // A null section must not be assigned, since building a string from a null pointer is
        // undefined.
        if (c.section != nullptr) filter.section = c.section;
        filter.authorId = c.author;
        filter.page = c.page;
        std::vector<std::string> titles;
        for (const auto& g : markupGroups(drawing(), 1, filter)) titles.push_back(g.title);
        EXPECT_EQ(titles, c.titles);
    }
    // The current page stays 1 while the filter asks for page 3. The group therefore counts SD 2
    // in the drawing and nothing on the current page.
    const auto pageThree = markupGroups(drawing(), 1, {{"Fire Alarm System"}, {}, 3, std::nullopt});
    ASSERT_EQ(pageThree.size(), 1u);
    EXPECT_EQ(pageThree[0].inDrawing, 1u) << "counts follow the filter";
    EXPECT_EQ(pageThree[0].onPage, 0u);
}

TEST(MarkupList, AuthorsAreNamedByTheTeamListElseByNumber) {
    // Authors come once each in rising order, although 7 placed two pins; markups without an
    // author add no entry.
    EXPECT_EQ(markupAuthors(drawing()), (std::vector<std::int64_t>{7, 9}));
    // An empty name in the team list is treated like a missing one, so user 8 falls back to the
    // number.
    const std::map<std::int64_t, std::string> team{{7, "Alex Morgan"}, {8, ""}};
    EXPECT_EQ(authorName(7, team), "Alex Morgan");
    EXPECT_EQ(authorName(8, team), "User 8");
    EXPECT_EQ(authorName(9, team), "User 9");
}

TEST(MarkupList, ShowingARowTurnsToItsPageSelectsAndCentresIt) {
    DrawingRecord record;
    EditorState state = makeEditorState(record);
    testing::FakeEditorHost host;
    state.document.totalPages = 3;
    state.document.allPagesAnnotations = drawing();
    // A zoom other than 1 makes the centring check depend on the scale as well as on the offset.
    state.view.zoomScale = state.view.lastZoomScale = 3;
    // Group 3 is Smoke Detector and its second row is SD 2, pin 0 of page 3 at (600, 400), while
    // the view is still on another page.
    const MarkupRow second = markupGroups(state.document.allPagesAnnotations, 1, {})[3].rows[1];
    // The pin's layer is hidden first, so that showing the row has something to bring back.
    state.view.layers.setShown(render::layerOf(drawing()[3].pins[0]), false);

    const SizeValue canvas{800, 600};
    ASSERT_TRUE(showMarkup(state, host, second, canvas));
    EXPECT_EQ(state.document.currentPage, 3);
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::pin, 0}));
    // The box is measured because it takes in the caption above the symbol. The caption is
    // centred, so the middle stays at x 600, but its y is not the anchor's 400 and is read from
    // the box instead.
    const auto box = getElementGeometry(activePageView(state), *state.selection.selectedElement,
                                        host.textMeasurer());
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->cx, 600, 1e-9) << "the pin with its caption";
    // The middle of the markup has to land in the middle of the 800 by 600 canvas, at (400, 300),
    // whatever the zoom.
    const CanvasPoint at = computeViewTransform(state, canvas).toCanvas({box->cx, box->cy});
    EXPECT_NEAR(at.x, 400, 1e-9);
    EXPECT_NEAR(at.y, 300, 1e-9);
    // Both pan offsets have to move together, just as both zoom values were set together above.
    EXPECT_EQ(state.view.lastPanOffset, state.view.panOffset);
    EXPECT_TRUE(state.view.layers.allShown()) << "its layer comes back into sight";

    // A row can outlive its markup: page 3 has two pins, so index 5 names none, and the call has
    // to refuse instead of selecting.
    MarkupRow gone = second;
    gone.index = 5;
    EXPECT_FALSE(showMarkup(state, host, gone, canvas));
}

}  // namespace
}  // namespace kestrin::editor

namespace kestrin::editor {
namespace {

// Areas summed per colour, palette colours first in palette order, other colours by hex,
// shapes without an area (lines, open strokes) left out, and the panel's filters applied.
TEST(MarkupList, AreaTotalsPerColourFollowTheFilters) {
    PageMap pages;
    ShapeAnnotation blue = testing::shape("rect", 0, 0, 100, 100);
    blue.color = "#007AFF";  // the palette's blue, spelt in capitals
    // This shape stands first on the page but its colour is not in the palette, so its total has
    // to come last.
    ShapeAnnotation odd = testing::shape("rect", 0, 0, 10, 10);
    odd.color = "#123456";
    // No colour is set here, so the shape keeps the builder's red. It is the one shape with an
    // author, which the author filter below relies on.
    ShapeAnnotation red = testing::shape("rect", 0, 0, 200, 100);
    red.userId = 7;
    pages[1].shapes = {odd, blue, testing::line(0, 0, 500, 0), red};
    pages[2].shapes = {testing::shape("rect", 0, 0, 100, 100)};  // red again

    // Red gathers 200 × 100 and 100 × 100 over two pages, 30000 square units. At 100 units to the
    // metre that is divided by 100 twice, giving 3.00 m².
    const auto totals = areaTotals(pages, {}, 100.0);
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0].colorName, "Red");
    EXPECT_EQ(totals[0].shapes, 2u);
    EXPECT_DOUBLE_EQ(totals[0].area, 30000);
    EXPECT_EQ(totals[0].label, "3.00 m²");
    EXPECT_EQ(totals[1].colorName, "Blue");
    EXPECT_EQ(totals[1].colorHex, "#007aff");
    EXPECT_EQ(totals[2].colorName, "#123456");

    // Without a scale the same sum is given in square pixels.
    EXPECT_EQ(areaTotals(pages, {}, std::nullopt)[0].label, "30000 px²");
    const MarkupFilter pageTwo{std::nullopt, std::nullopt, 2, std::nullopt};
    ASSERT_EQ(areaTotals(pages, pageTwo, 100.0).size(), 1u);
    const MarkupFilter byAuthor{std::nullopt, 7, std::nullopt, std::nullopt};
    ASSERT_EQ(areaTotals(pages, byAuthor, 100.0).size(), 1u);
    // The red square on page 2 has no author, so just the 200 × 100 one is left.
    EXPECT_DOUBLE_EQ(areaTotals(pages, byAuthor, 100.0)[0].area, 20000);
    // Areas come from shapes, so the Shapes section changes nothing and the Texts section leaves
    // no totals.
    EXPECT_EQ(
        areaTotals(pages, {std::string("Shapes"), std::nullopt, std::nullopt, std::nullopt}, 1.0)
            .size(),
        3u);
    EXPECT_TRUE(
        areaTotals(pages, {std::string("Texts"), std::nullopt, std::nullopt, std::nullopt}, 1.0)
            .empty());
}

// Spellings of one colour make one group, and a colour string the canvas cannot read counts
// as the red it is painted in.
TEST(MarkupList, AreaTotalsGroupByThePaintedColour) {
    PageMap pages;
    // The first two differ in case and in surrounding spaces and have to meet in one group; the
    // third cannot be read and has to join red.
    for (const char* color : {"#007aff", " #007AFF ", "not a colour"}) {
        ShapeAnnotation room = testing::shape("rect", 0, 0, 10, 10);
        room.color = color;
        pages[1].shapes.push_back(room);
    }
    // Red precedes blue by palette order, though blue was met first. Two squares of 10 × 10 make
    // the 200 px², and the noun in the summary follows the count.
    const auto totals = areaTotals(pages, {}, std::nullopt);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].summary, "Red · 1 shape");
    EXPECT_EQ(totals[0].colorHex, "#ff3b30");
    EXPECT_EQ(totals[1].summary, "Blue · 2 shapes");
    EXPECT_EQ(totals[1].label, "200 px²");
}

TEST(MarkupList, TheSelectedShapeShowsItsAreaAndPerimeter) {
    EditorState state = makeEditorState(DrawingRecord{});
    state.document.scaleRatio = 100;
    state.document.allPagesAnnotations[1].shapes = {testing::shape("rect", 0, 0, 200, 100),
                                                    testing::line(0, 0, 100, 0),
                                                    testing::shape("arrow", 0, 0, 100, 0)};
    // At 100 units to the metre the rectangle is 2 m by 1 m, which gives 2.00 m² and a perimeter
    // of 6.00 m.
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 0};
    EXPECT_EQ(selectionMeasureLabel(state), "Area 2.00 m² · Perimeter 6.00 m");
    // Dropping the scale turns the same shape's measures into raw units: 200 × 100 and twice 300.
    state.document.scaleRatio.reset();
    EXPECT_EQ(selectionMeasureLabel(state), "Area 20000 px² · Perimeter 600 px");
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 1};
    EXPECT_EQ(selectionMeasureLabel(state), "") << "a plain line marks, it measures nothing";
    // An arrow has length but no area, and like the plain line it gets an empty label.
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 2};
    EXPECT_EQ(selectionMeasureLabel(state), "");
    state.selection.selectedElement.reset();
    EXPECT_EQ(selectionMeasureLabel(state), "");
}

}  // namespace
}  // namespace kestrin::editor
