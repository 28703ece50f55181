// The three-way merge keeps team additions and the local engineer's edits and deletions, and
// takes colleagues' deletions and changes of what the engineer left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"
#include "model/JsonWriter.h"
#include "model/MatchRules.h"

namespace kestrin {
namespace {

using testing::pin;

TextAnnotation text(double x, double y, std::string content) {
    TextAnnotation t;
    t.x = x;
    t.y = y;
    t.text = std::move(content);
    return t;
}

using testing::shape;

// Sets only the type, points and fill and leaves the corner coordinates at their defaults, so
// strokes made here differ from one another by their points and fill alone.
ShapeAnnotation pen(std::vector<Point2D> points, bool fill = false) {
    ShapeAnnotation s;
    s.type = "pen";
    s.points = std::move(points);
    s.fill = fill;
    return s;
}

PhotoAnnotation photo(double x, double y, std::string url, std::string caption) {
    PhotoAnnotation p;
    p.x = x;
    p.y = y;
    p.url = std::move(url);
    p.caption = std::move(caption);
    return p;
}

// The page is filed under key 1, and each test using mergeOne reads its result back from
// merged.at(1). Base and server thus reach the merge as serialized text, the same form a stored
// document has.
std::string doc(const PageAnnotations& pageOne) {
    return AnnotationsEnvelope::serialize(PageMap{{1, pageOne}});
}

// Base and server go through JSON text while local is passed as a page map. An empty optional
// means there is no document, which is different from an empty page: a PageAnnotations{} passed as
// the server is a document that was read and holds no markups, so unchanged local copies count as
// deleted by a colleague.
MergeResult mergeOne(const std::optional<PageAnnotations>& base,
                     const std::optional<PageAnnotations>& server, const PageAnnotations& local) {
    // These strings own the characters that the string_views below point into, so they have to
    // live until threeWayMerge has returned.
    const std::optional<std::string> baseText = base ? std::optional(doc(*base)) : std::nullopt;
    const std::optional<std::string> serverText =
        server ? std::optional(doc(*server)) : std::nullopt;
    return AnnotationsEnvelope::threeWayMerge(
        baseText ? std::optional<std::string_view>(*baseText) : std::nullopt,
        serverText ? std::optional<std::string_view>(*serverText) : std::nullopt,
        PageMap{{1, local}});
}

const PinAnnotation kA = pin(100, 100);
const PinAnnotation kB = pin(300, 200);

TEST(ThreeWayMerge, KeepsTeamAdditionsBesideLocalEdits) {
    PageAnnotations base, server, local;
    base.pins = {kA};
    server.pins = {kA, kB};
    // The local pin is A moved by (1, 1), a distance of about 1.41. It still matches the server's
    // A, which is therefore not added a second time, and since it differs from the base it counts
    // as an edit and wins. Only B is new, hence a count of 1.
    local.pins = {pin(101, 101)};
    local.texts = {text(10, 10, "T")};
    const MergeResult r = mergeOne(base, server, local);
    const PageAnnotations& page = r.merged.at(1);
    EXPECT_EQ(page.pins, (std::vector<PinAnnotation>{pin(101, 101), kB}));
    EXPECT_EQ(page.texts, local.texts);
    EXPECT_EQ(r.preservedTeamItems, 1);

    server.pins = {pin(100, 100, "Outlet", "#FF3B30"), kB};
    EXPECT_EQ(mergeOne(base, server, local).preservedTeamItems, 1) << "colour case is ignored";
}

TEST(ThreeWayMerge, LocalDeletionsStayDeletedAndAColleaguesDeletionIsTaken) {
    PageAnnotations base, server, local;
    // A is in the base and on the server but not in the local page, which reads as the engineer's
    // deletion. The server's copy matches the base and is not brought back, and neither counter
    // moves, since removedByColleagues is about local markups that were dropped.
    base.pins = {kA};
    server.pins = {kA};
    MergeResult r = mergeOne(base, server, local);
    EXPECT_TRUE(r.merged.at(1).pins.empty());
    EXPECT_EQ(r.preservedTeamItems, 0);
    EXPECT_EQ(r.removedByColleagues, 0);

    // A colleague deleted A and placed C; A is unchanged here, so it goes.
    const PinAnnotation c = pin(500, 500);
    // C matches nothing in the base or locally and is added. A equals its base copy and has no
    // partner on the server, so it is dropped, which gives one item in each counter.
    server.pins = {c};
    local.pins = {kA};
    r = mergeOne(base, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{c}));
    EXPECT_EQ(r.preservedTeamItems, 1);
    EXPECT_EQ(r.removedByColleagues, 1);
}

TEST(ThreeWayMerge, AServerMoveBeyondTheMatchDistanceReplacesTheUnchangedLocalCopy) {
    PageAnnotations base, server, local;
    base.pins = {kA};
    local.pins = {kA};
    // The pin moved by 50, far past the match distance of 4, so the merge can't tell it is the
    // same pin. It sees a deletion at (100, 100) and an addition at (150, 100), and both counters
    // go up by one.
    server.pins = {pin(150, 100)};
    MergeResult r = mergeOne(base, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{pin(150, 100)}));
    EXPECT_EQ(r.preservedTeamItems, 1);
    EXPECT_EQ(r.removedByColleagues, 1);

    // A text moved 6 away (beyond 4, within the 8 that keeps server texts off local ones)
    // comes out once, at its new place.
    base = local = server = {};
    // The unchanged local copy is dropped here and must not block the server text that replaces
    // it. If it still did at distance 6, the text would be gone from both places.
    base.texts = local.texts = {text(100, 100, "Riser A")};
    server.texts = {text(106, 100, "Riser A")};
    r = mergeOne(base, server, local);
    EXPECT_EQ(r.merged.at(1).texts, server.texts);
}

TEST(ThreeWayMerge, ServerTextsNearALocalTextAreNeverAdded) {
    PageAnnotations server, local;
    local.texts = {text(50, 50, "Mine")};
    // The offset (3, 4) is a distance of 5, under the limit of 8, so the server text is held back
    // although its content differs. Nearness alone decides this, unlike a match, which also looks
    // at the content.
    server.texts = {text(53, 54, "Theirs")};
    MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).texts, local.texts);
    EXPECT_EQ(r.preservedTeamItems, 0);

    server.texts = {text(70, 50, "Theirs")};
    r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).texts.size(), 2u);
    EXPECT_EQ(r.preservedTeamItems, 1);

    // The two server texts are 5 apart and the local page is empty. The first is accepted and then
    // blocks the second, so the distance check also covers texts added earlier in the same merge,
    // and their order on the server decides which one stays.
    server.texts = {text(200, 200, "One"), text(205, 200, "Two")};
    r = mergeOne(std::nullopt, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).texts, (std::vector<TextAnnotation>{server.texts[0]}));
    EXPECT_EQ(r.preservedTeamItems, 1);

    // The base blocks only a matching text: same content, rotation and layout within 4.
    PageAnnotations base;
    base.texts = {text(300, 300, "Old")};
    // "Old" is 2 away from its base copy and is taken as deleted by the engineer, while "New" has
    // no base copy and is added.
    server.texts = {text(302, 300, "Old"), text(400, 400, "New")};
    auto rotated = text(600, 600, "Old");
    // The base receives the text before its rotation is set and the server receives it after.
    // Position and content are equal, so the rotation of 90 is the one difference that stops the
    // match and lets the server's copy in.
    base.texts.push_back(rotated);
    rotated.rotation = 90;
    server.texts.push_back(rotated);
    r = mergeOne(base, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).texts,
              (std::vector<TextAnnotation>{server.texts[1], server.texts[2]}));
}

TEST(ThreeWayMerge, AbsentServerLeavesLocalPagesAsTheyAre) {
    PageMap local;
    local[1].pins = {kA};
    local[3].texts = {text(1, 1, "three")};
    PageMap base;
    base[2].pins = {kB};
    const std::string baseText = AnnotationsEnvelope::serialize(base);
    // The result covers the pages of base and local together: 1 and 3 from local, 2 from the base.
    // Page 2 comes out empty because the local map lacks it, so B counts as deleted and is not
    // restored from the base.
    const MergeResult r = AnnotationsEnvelope::threeWayMerge(baseText, std::nullopt, local);
    ASSERT_EQ(r.merged.size(), 3u);
    EXPECT_EQ(r.merged.at(1), local.at(1));
    EXPECT_TRUE(r.merged.at(2).isEmpty()) << "a page only the base has comes out empty";
    EXPECT_EQ(r.merged.at(3), local.at(3));
    EXPECT_EQ(r.preservedTeamItems, 0);
}

TEST(ThreeWayMerge, NoInputsGiveOneEmptyFirstPage) {
    const MergeResult r = AnnotationsEnvelope::threeWayMerge(std::nullopt, std::nullopt, {});
    ASSERT_EQ(r.merged.size(), 1u);
    EXPECT_TRUE(r.merged.at(1).isEmpty());
    EXPECT_EQ(r.preservedTeamItems, 0);
    // Text that doesn't parse gives the same single page as absent text. One input is no JSON at
    // all and the other is a cut-off array.
    const MergeResult garbage = AnnotationsEnvelope::threeWayMerge("not json", "[1,2", {});
    EXPECT_EQ(garbage.merged.size(), 1u);
}

TEST(ThreeWayMerge, OnlyTheKindsTheServerHasAreMerged) {
    PageAnnotations server, local;
    local.pins = {kA};
    local.texts = {text(1, 1, "t")};
    local.photos = {photo(5, 5, "u", "c")};
    // The server page has shapes and no pins, texts or photos. Without a base, nothing local can
    // be recognised as deleted by a colleague, so the other three lists pass through as they are.
    server.shapes = {shape("line", 0, 0, 10, 10)};
    const MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).pins, local.pins);
    EXPECT_EQ(r.merged.at(1).texts, local.texts);
    EXPECT_EQ(r.merged.at(1).photos, local.photos);
    EXPECT_EQ(r.merged.at(1).shapes, server.shapes);
    EXPECT_EQ(r.preservedTeamItems, 1);
}

TEST(ThreeWayMerge, DistancesAreStrictlyLessThanTheThreshold) {
    PageAnnotations server, local;
    local.pins = {pin(0, 0)};
    // The pin at (4, 0) is exactly 4 from the local one and counts as new, while the one at
    // distance 3.999 matches and is dropped.
    server.pins = {pin(4, 0), pin(0, 3.999)};
    MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{pin(0, 0), pin(4, 0)}));

    local.pins = {pin(0, 0)};
    server.pins = {pin(0, -4, "Outlet")};
    r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.preservedTeamItems, 1);

    PageAnnotations photos;
    photos.photos = {photo(0, 0, "a", "")};
    PageAnnotations serverPhotos;
    // Photos use a limit of 6 instead of 4: the one at exactly 6 is added and the one at 5.9
    // matches, which leaves two in the list.
    serverPhotos.photos = {photo(6, 0, "a", ""), photo(0, 5.9, "a", "")};
    r = mergeOne(std::nullopt, serverPhotos, photos);
    EXPECT_EQ(r.merged.at(1).photos.size(), 2u);
}

TEST(ThreeWayMerge, IdenticalServerElementsAreAddedOnce) {
    PageAnnotations server;
    server.pins = {kB, kB};
    // The photos are (3, 3) apart, about 4.24 and so under 6, and they match through their equal
    // captions although the URLs differ. One pin and one photo are taken, hence a count of 2
    // below.
    server.photos = {photo(10, 10, "a.jpg", ""), photo(13, 13, "b.jpg", "")};
    const MergeResult r = mergeOne(std::nullopt, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{kB}));
    EXPECT_EQ(r.merged.at(1).photos.size(), 1u) << "equal empty captions match";
    EXPECT_EQ(r.preservedTeamItems, 2);
}

TEST(ThreeWayMerge, ShapeRulesByType) {
    PageAnnotations local;
    local.shapes = {shape("arrow", 0, 0, 100, 100), pen({{0, 0}, {5, 5}, {10, 10}}),
                    shape("rect", 200, 200, 300, 300)};
    local.shapes[2].color = "#007AFF";

    // The near corner is off by (2, 1), about 2.24, and the far corner by (-2, 3), about 3.6. Both
    // are under 4, so the rectangle still matches the local one.
    ShapeAnnotation movedRect = shape("rect", 202, 201, 298, 303);
    movedRect.color = "#007aff";
    movedRect.lineWidth = 9;  // not a key field
    // `added` is true when the server shape matches none of the three local shapes. A stroke is
    // compared by type, fill, point count and its two ends: in "same ends and count" the middle
    // point jumps from (5, 5) to (50, 50) and it still matches, while a last point moved by
    // exactly 4 makes it new.
    struct Case {
        const char* name;
        ShapeAnnotation serverShape;
        bool added;
    };
    const Case cases[] = {
        {"line over an arrow", shape("line", 0, 0, 100, 100), true},
        {"same arrow", shape("arrow", 1, 1, 101, 99), false},
        {"arrow with far end moved", shape("arrow", 0, 0, 104, 100), true},
        {"rect nudged, other colour case", movedRect, false},
        {"pen, same ends and count", pen({{1, 1}, {50, 50}, {12, 9}}), false},
        {"pen with other fill", pen({{0, 0}, {5, 5}, {10, 10}}, true), true},
        {"pen with another count", pen({{0, 0}, {10, 10}}), true},
        {"pen with last point moved", pen({{0, 0}, {5, 5}, {14, 10}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageAnnotations server;
        server.shapes = {c.serverShape};
        const MergeResult r = mergeOne(std::nullopt, server, local);
        EXPECT_EQ(r.preservedTeamItems, c.added ? 1 : 0);
        EXPECT_EQ(r.merged.at(1).shapes.size(), local.shapes.size() + (c.added ? 1 : 0));
    }
}

TEST(ThreeWayMerge, PenStrokesWithoutPointsDoNotPileUp) {
    ShapeAnnotation bare;
    bare.type = "polygon";
    ShapeAnnotation empty = pen({});
    PageAnnotations server;
    // `bare` has no point list and `empty` has one of length zero, so there are no end points to
    // measure by. The third entry repeats the first and has to be recognised as a duplicate, or
    // each merge would add another copy.
    server.shapes = {bare, empty, bare};

    MergeResult r = mergeOne(std::nullopt, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).shapes, (std::vector<ShapeAnnotation>{bare, empty}));
    EXPECT_EQ(r.preservedTeamItems, 2);

    // Merging again against the result adds nothing, whether it is local or the base.
    r = mergeOne(std::nullopt, server, r.merged.at(1));
    EXPECT_EQ(r.preservedTeamItems, 0);
    // With the same page as base and server and nothing local, both shapes count as deleted by the
    // engineer and stay away.
    r = mergeOne(server, server, PageAnnotations{});
    EXPECT_EQ(r.preservedTeamItems, 0);

    // A different bare shape (another colour) is still new.
    ShapeAnnotation other = bare;
    other.color = "#000000";
    server.shapes = {other};
    EXPECT_EQ(mergeOne(server, server, PageAnnotations{}).preservedTeamItems, 0);
    // The braces fill the page's lists by position, with the shapes third. The colours differ, so
    // the local shape doesn't match the server's and one item is added.
    EXPECT_EQ(
        mergeOne(std::nullopt, server, PageAnnotations{{}, {}, {bare}, {}}).preservedTeamItems, 1);
}

TEST(ThreeWayMerge, PagesOnlyTheServerHasAreTakenOver) {
    PageMap server;
    // A page that is missing locally goes through the same duplicate checks. The pin at (101, 100)
    // is 1 from A and is dropped, text "b" is 5 from "a" and is dropped, so two pins and two texts
    // make the count of 4.
    server[2].pins = {kA, pin(101, 100), kB};
    server[2].texts = {text(0, 0, "a"), text(5, 0, "b"), text(50, 0, "c")};
    const std::string serverText = AnnotationsEnvelope::serialize(server);
    PageMap local;
    local[1].pins = {kA};
    const MergeResult r = AnnotationsEnvelope::threeWayMerge(std::nullopt, serverText, local);
    EXPECT_EQ(r.merged.at(1), local.at(1));
    EXPECT_EQ(r.merged.at(2).pins, (std::vector<PinAnnotation>{kA, kB}));
    EXPECT_EQ(r.merged.at(2).texts.size(), 2u);
    EXPECT_EQ(r.preservedTeamItems, 4);
}

TEST(ThreeWayMerge, StringsMatchUnderCanonicalEquivalence) {
    PageAnnotations local, server;
    // The local string holds é as one code point and the server's holds a plain e followed by a
    // combining acute accent. They are different bytes for the same text.
    local.pins = {pin(10, 10, "Caf\xc3\xa9")};
    server.pins = {pin(10, 10, "Cafe\xcc\x81")};
    EXPECT_EQ(mergeOne(std::nullopt, server, local).preservedTeamItems, 0);
    server.pins = {pin(10, 10, "caf\xc3\xa9")};
    EXPECT_EQ(mergeOne(std::nullopt, server, local).preservedTeamItems, 1)
        << "key fields other than colours are case-sensitive";
}

TEST(ThreeWayMerge, AppendedElementsKeepTheirUserIds) {
    PageAnnotations server;
    // The added pin keeps the colleague's id 12 and doesn't take on the local user's 7, so each
    // markup stays tied to its own user.
    PinAnnotation theirs = kB;
    theirs.userId = 12;
    server.pins = {theirs};
    PageAnnotations local;
    PinAnnotation mine = kA;
    mine.userId = 7;
    local.pins = {mine};
    const MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).pins.at(0).userId, 7);
    EXPECT_EQ(r.merged.at(1).pins.at(1).userId, 12);
}

// The versions of one markup that the rows below combine: as the base has it, edited here,
// changed by a colleague within the match rules, moved beyond them, an unrelated addition, and
// two nudges of the original in opposite directions that no longer match each other.
enum class Version { original, edited, changed, moved, added, oneWay, otherWay };

// The pointer to member lets checkRows fill and read the right list of a page without knowing the
// kind. `versions` needs an entry for each Version that the rows name, since they are looked up
// with at(), which throws on a missing key.
template <typename Element>
struct Kind {
    const char* name;
    std::vector<Element> PageAnnotations::*list;
    std::map<Version, Element> versions;
    bool nudgesApartBothKept;  // texts: a server text near a local one is never added
};

struct Row {
    const char* name;
    // An empty value means this side has no copy of the markup. The order here is base, local,
    // server, whereas mergeOne takes the server before local.
    std::optional<Version> base, local, server;
    std::vector<Version> result;
    // Compared with preservedTeamItems and removedByColleagues in that order.
    std::int64_t taken, removed;
};

// The merge's rows: base, local and server hold at most one version of the markup each (in
// documents that are read whole), and the result lists the versions it holds, in order.
const Row kRows[] = {
    {"a colleague's addition", {}, {}, Version::added, {Version::added}, 1, 0},
    {"the engineer's addition", {}, Version::added, {}, {Version::added}, 0, 0},
    {"the engineer's addition, the server has it too",
     {},
     Version::added,
     Version::added,
     {Version::added},
     0,
     0},
    {"the engineer's deletion", Version::original, {}, Version::original, {}, 0, 0},
    {"the engineer's deletion of what a colleague changed",
     Version::original,
     {},
     Version::changed,
     {},
     0,
     0},
    {"nobody changed it",
     Version::original,
     Version::original,
     Version::original,
     {Version::original},
     0,
     0},
    {"a colleague's deletion", Version::original, Version::original, {}, {}, 0, 1},
    {"a colleague's move beyond the match distance",
     Version::original,
     Version::original,
     Version::moved,
     {Version::moved},
     1,
     1},
    {"a colleague's change",
     Version::original,
     Version::original,
     Version::changed,
     {Version::changed},
     1,
     0},
    {"the engineer's edit against a colleague's deletion",
     Version::original,
     Version::edited,
     {},
     {Version::edited},
     0,
     0},
    {"the engineer's edit, the server's copy unchanged",
     Version::original,
     Version::edited,
     Version::original,
     {Version::edited},
     0,
     0},
    {"both changed it, the copies still match",
     Version::original,
     Version::edited,
     Version::changed,
     {Version::edited},
     0,
     0},
};

template <typename Element>
void checkRows(const Kind<Element>& kind) {
    // A missing version still gives a page, only without markups, so mergeOne receives a document
    // that was read. That is what makes the rows for a colleague's deletion count a removal; an
    // absent document would leave the local copy in place.
    const auto pageWith = [&](std::optional<Version> version) {
        PageAnnotations page;
        // The parentheses are required because the call to push_back would otherwise bind before
        // the `.*`.
        if (version) (page.*kind.list).push_back(kind.versions.at(*version));
        return page;
    };
    std::vector<Row> rows(std::begin(kRows), std::end(kRows));
    // This row is built here because its result depends on the kind. A pin nudged by 3 each way
    // sits at 103 and 97: each copy matches the original at 100, but they are 6 apart and don't
    // match each other, so both are kept. Two texts 6 apart are within the 8 that holds back a
    // server text, so the local one stays alone and nothing is taken.
    rows.push_back({"both changed it apart", Version::original, Version::oneWay, Version::otherWay,
                    kind.nudgesApartBothKept
                        ? std::vector<Version>{Version::oneWay, Version::otherWay}
                        : std::vector<Version>{Version::oneWay},
                    kind.nudgesApartBothKept ? 1 : 0, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(kind.name) + ": " + row.name);
        const MergeResult r =
            mergeOne(pageWith(row.base), pageWith(row.server), pageWith(row.local));
        std::vector<Element> expected;
        for (const Version v : row.result) expected.push_back(kind.versions.at(v));
        EXPECT_EQ(r.merged.at(1).*kind.list, expected);
        EXPECT_EQ(r.preservedTeamItems, row.taken);
        EXPECT_EQ(r.removedByColleagues, row.removed);
    }
}

// Takes the element by value, so the shared constant it is called with stays as it was and the
// change is applied to a copy.
template <typename Element, typename Change>
Element changed(Element e, Change change) {
    change(e);
    return e;
}

template <typename Element>
void shift(Element& e, double dx) {
    e.x += dx;
}

// Overload resolution prefers this plain function to the template above for shapes. Both corners
// and all points move together, because shapes with points are matched by their points and the
// others by their corners; moving x alone would stretch a line instead of shifting it.
void shift(ShapeAnnotation& s, double dx) {
    s.x += dx;
    s.x2 += dx;
    if (s.points) {
        for (Point2D& p : *s.points) p.x += dx;
    }
}

template <typename Element>
Element shifted(Element e, double dx) {
    shift(e, dx);
    return e;
}

// Edited and changed versions must still match the original, so they may not touch what a match
// depends on. `nudge` must be below the kind's match distance while twice its value reaches or
// exceeds it: 3 gives 6 against the limit of 4, and 4.5 gives 9 against the limit of 6 for photos.
// The shift of 50 is beyond either limit.
template <typename Element>
std::map<Version, Element> versionsOf(const Element& original, const Element& edited,
                                      const Element& changedVersion, const Element& added,
                                      double nudge) {
    return {{Version::original, original},
            {Version::edited, edited},
            {Version::changed, changedVersion},
            {Version::moved, shifted(original, 50)},
            {Version::added, added},
            {Version::oneWay, shifted(original, nudge)},
            {Version::otherWay, shifted(original, -nudge)}};
}

// Note, status and user id are filled in as well, so both the row table and the field-by-field
// check work on more than position and type.
const PinAnnotation kPin = [] {
    PinAnnotation p = pin(100, 100, "Outlet");
    p.note = "Needs a longer bracket";
    p.status = "installed";
    p.userId = 7;
    return p;
}();
const TextAnnotation kText = [] {
    TextAnnotation t = text(100, 100, "Riser A");
    t.wrapWidth = 300;
    t.userId = 7;
    return t;
}();
// Has three points so that the middle one can change while the ends and the count stay the same.
// The field check also needs at least one point to alter.
const ShapeAnnotation kPen = [] {
    ShapeAnnotation s = pen({{100, 100}, {120, 110}, {140, 100}});
    s.userId = 7;
    return s;
}();
const ShapeAnnotation kLine = [] {
    ShapeAnnotation s = shape("line", 100, 100, 300, 100);
    s.lineStyle = "dashed";
    s.userId = 7;
    return s;
}();
const PhotoAnnotation kPhoto = [] {
    PhotoAnnotation p = photo(100, 100, "riser.jpg", "Riser");
    p.localPath = "/photos/riser.jpg";
    p.userId = 7;
    return p;
}();

TEST(ThreeWayMerge, EveryRowOfTheRulesForEveryKind) {
    checkRows(Kind<PinAnnotation>{
        "pin", &PageAnnotations::pins,
        versionsOf(kPin, changed(kPin, [](auto& p) { p.rotation = 45; }),
                   changed(kPin, [](auto& p) { p.scale = 1.5; }), pin(300, 200, "Switch"), 3),
        true});
    // Font size and colour can change without making it a different text. Content or rotation
    // would not do here, since a text that differs in either no longer matches its base copy.
    checkRows(
        Kind<TextAnnotation>{"text", &PageAnnotations::texts,
                             versionsOf(kText, changed(kText, [](auto& t) { t.fontSize = 20; }),
                                        changed(kText, [](auto& t) { t.color = "#34c759"; }),
                                        text(300, 200, "Check panel"), 3),
                             false});
    checkRows(
        Kind<ShapeAnnotation>{"shape with points", &PageAnnotations::shapes,
                              versionsOf(kPen, changed(kPen, [](auto& s) { s.lineWidth = 6; }),
                                         changed(kPen,
                                                 [](auto& s) {
                                                     // Moves the middle point by 20. The ends and the
                                                     // count are unchanged, so the stroke still matches
                                                     // the original, but it is written differently and
                                                     // replaces the unchanged local copy.
                                                     s.points->at(1) = {120, 130};
                                                 }),
                                         pen({{400, 400}, {450, 420}}), 3),
                              true});
    // Rotation is no part of a shape's match, unlike a text's, so turning the line by 90 counts as
    // a change to the same line and not as a deletion plus an addition.
    checkRows(
        Kind<ShapeAnnotation>{"other shape", &PageAnnotations::shapes,
                              versionsOf(kLine, changed(kLine, [](auto& s) { s.lineWidth = 6; }),
                                         changed(kLine, [](auto& s) { s.rotation = 90; }),
                                         shape("rect", 400, 400, 500, 450), 3),
                              true});
    // The caption changes while the URL stays the same, and the photo still has to pair with its
    // original: the row for a colleague's change expects one item taken and none removed.
    checkRows(Kind<PhotoAnnotation>{
        "photo", &PageAnnotations::photos,
        versionsOf(kPhoto, changed(kPhoto, [](auto& p) { p.scale = 2; }),
                   changed(kPhoto, [](auto& p) { p.caption = "Riser, north"; }),
                   photo(300, 200, "panel.jpg", "Panel"), 4.5),
        true});
}

// Each written field of `json` changed in turn (numbers moved by a hair, texts extended,
// flags flipped, a point moved), read back with `read`.
template <typename Element, typename Read>
std::vector<std::pair<std::string, Element>> everyFieldChanged(const Json& json, Read read) {
    std::vector<std::pair<std::string, Element>> out;
    for (const auto& field : json.items()) {
        // Starts from a fresh copy each time, so exactly one field differs from the original in
        // each result.
        Json edited = json;
        Json& value = edited[field.key()];
        // Integers have to be tested first because is_number() is true for them too; a user id of
        // 7 would otherwise turn into a fraction. A value of a kind without a branch here, such as
        // null or an object, stays unchanged, and the caller's check for a difference would then
        // fail.
        if (value.is_number_integer()) {
            value = value.get<std::int64_t>() + 1;
        } else if (value.is_number()) {
            value = value.get<double>() + 1e-9;
        } else if (value.is_string()) {
            value = value.get<std::string>() + "x";
        } else if (value.is_boolean()) {
            value = !value.get<bool>();
        } else if (value.is_array()) {
            // Alters the first point alone, so the array must not be empty and its first entry
            // needs a numeric y.
            value[0]["y"] = value[0]["y"].get<double>() + 1e-9;
        }
        // The reader's result is dereferenced unchecked, so each altered document must still be
        // one that `read` accepts.
        out.emplace_back(field.key(), *read(edited));
    }
    return out;
}

template <typename Element>
void expectEveryWrittenFieldCounts(const Element& original) {
    JsonWriter out;
    original.writeJson(out);
    const Json json = *parseJsonText(out.text());
    const Element readBack = *Element::fromJson(json);
    // The plain round trip must compare alike first; otherwise the differences found below could
    // come from writing and reading rather than from the altered field.
    EXPECT_TRUE(merge::writtenAlike(original, readBack));
    for (const auto& [key, edited] : everyFieldChanged<Element>(json, Element::fromJson)) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(merge::writtenAlike(original, edited));
        // Checked in both directions so that a comparison that looks at one side's fields alone
        // would be noticed.
        EXPECT_FALSE(merge::writtenAlike(edited, original));
    }
}

TEST(ThreeWayMerge, AnyChangeToAWrittenFieldIsAnEdit) {
    expectEveryWrittenFieldCounts(kPin);
    expectEveryWrittenFieldCounts(kText);
    expectEveryWrittenFieldCounts(kPen);
    expectEveryWrittenFieldCounts(kLine);
    expectEveryWrittenFieldCounts(kPhoto);

    // Spellings that match, and that equality of markups takes as one, are still edits.
    PinAnnotation upper = kPin;
    upper.color = "#FF3B30";
    EXPECT_FALSE(merge::writtenAlike(kPin, upper));
    PinAnnotation decomposed = pin(0, 0, "Cafe\xcc\x81");
    EXPECT_EQ(decomposed, pin(0, 0, "Caf\xc3\xa9"));
    EXPECT_FALSE(merge::writtenAlike(decomposed, pin(0, 0, "Caf\xc3\xa9")));
    // Zero and negative zero are equal as doubles, yet they count as written differently.
    EXPECT_FALSE(merge::writtenAlike(pin(0, 0), pin(-0.0, 0)));
    ShapeAnnotation withoutPoints = kPen;
    withoutPoints.points.reset();
    EXPECT_FALSE(merge::writtenAlike(kPen, withoutPoints));
}

TEST(ThreeWayMerge, OnlyDocumentsReadWholeTakeAColleaguesDeletion) {
    PageAnnotations kept;
    kept.pins = {kA};
    const std::string baseText = doc(kept);
    const PageMap local{{1, kept}};
    const auto merged = [&](std::optional<std::string_view> base,
                            std::optional<std::string_view> server) {
        return AnnotationsEnvelope::threeWayMerge(base, server, local);
    };
    // None of these is a server document that was read: A stays.
    const std::optional<std::string_view> noServerDocument[] = {
        std::nullopt,
        "",
        " \n",
        "not json",
        "[]",
        "null",
        // What a failed write leaves says nothing about markups.
        "{}",
        R"({"pages":null,"pins":null})",
        R"({"pages":{"1":5}})",
        R"({"pages":{"1":{"pins":[]}},"texts":{}})",
        R"({"pages":[],"pins":[]})",
    };
    // Base and local both hold A, so with a server document that was read and lacks it, A would
    // go. In the case with "texts":{} page 1 itself reads as having no pins, but the wrong kind
    // beside it means the document is not read whole, and A stays.
    for (const auto& server : noServerDocument) {
        SCOPED_TRACE(server ? std::string(*server) : "absent");
        const MergeResult r = merged(baseText, server);
        EXPECT_EQ(r.merged.at(1).pins, kept.pins);
        EXPECT_EQ(r.removedByColleagues, 0);
    }

    // A document without markups that was read is a colleague's deletion of everything.
    const MergeResult emptied =
        merged(baseText, R"({"pages":{"1":{"pins":[],"texts":[],"shapes":[],"photos":[]}}})");
    EXPECT_TRUE(emptied.merged.at(1).isEmpty());
    EXPECT_EQ(emptied.removedByColleagues, 1);
    // So is a read document that lacks the page.
    const MergeResult moved = merged(baseText, AnnotationsEnvelope::serialize(PageMap{{2, kept}}));
    // Markups are paired page by page: A on the server's page 2 doesn't save the local copy on
    // page 1.
    EXPECT_TRUE(moved.merged.at(1).isEmpty());
    EXPECT_EQ(moved.merged.at(2), kept);

    // A base that cannot be read whole (a wrong kind under "pages") deletes nothing either,
    // though its top-level lists still keep the engineer's deletions deleted.
    const std::string brokenBase =
        R"({"pages":{"1":5},"pins":[{"x":100,"y":100,"type":"Outlet","color":"#ff3b30"},)"
        R"({"x":300,"y":200,"type":"Outlet","color":"#ff3b30"}]})";
    // The base's top-level list names A and B, local has A and the server has B. A is missing on
    // the server but stays, because the base wasn't read whole. B still matches the base's list,
    // so it counts as the engineer's deletion and is not added.
    PageAnnotations server;
    server.pins = {kB};
    const MergeResult r = merged(brokenBase, doc(server));
    EXPECT_EQ(r.merged.at(1).pins, kept.pins);
    EXPECT_EQ(r.removedByColleagues, 0);
    EXPECT_EQ(r.preservedTeamItems, 0);
}

TEST(ThreeWayMerge, UnchangedLocalCopiesTakeTheColleaguesChangesInPlace) {
    // Each local markup keeps its place in the list; what the colleague changed replaces it
    // there, and what the colleague deleted leaves a gap that closes.
    PageAnnotations base, server, local;
    const PinAnnotation first = pin(10, 10), second = pin(20, 40), third = pin(30, 70);
    PinAnnotation turned = second;
    turned.rotation = 90;
    base.pins = {first, second, third};
    local.pins = {third, first, second, kB};
    // The result follows the local order, not the server's. `third` has no server copy and is
    // dropped, `first` stays, `second` is replaced by `turned` where it stood, and B, which is new
    // here, keeps its place at the end.
    server.pins = {turned, first};
    const MergeResult r = mergeOne(base, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{first, turned, kB}));
    EXPECT_EQ(r.preservedTeamItems, 1);
    EXPECT_EQ(r.removedByColleagues, 1);

    // Of two copies of one pin in the base, each pairs with its own: the colleague deleted
    // one of them, so one stays.
    base.pins = {first, first};
    local.pins = {first, first};
    // Pairing is one to one. If both local copies could pair with the single server pin, neither
    // would count as deleted and two would remain.
    server.pins = {first};
    EXPECT_EQ(mergeOne(base, server, local).merged.at(1).pins, (std::vector<PinAnnotation>{first}));
}

}  // namespace
}  // namespace kestrin
