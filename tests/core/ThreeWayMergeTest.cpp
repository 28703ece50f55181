// The three-way merge keeps team additions and the local engineer's edits and deletions.
#include <gtest/gtest.h>

#include <cmath>

#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin {
namespace {

using testing::pin;

// Sets only position and content. Rotation and the rest keep their defaults, so two texts built
// from the same arguments compare equal.
TextAnnotation text(double x, double y, std::string content) {
    TextAnnotation t;
    t.x = x;
    t.y = y;
    t.text = std::move(content);
    return t;
}

using testing::shape;

// A pen stroke lives in its points. The corner fields x, y, x2 and y2 stay at their defaults here,
// so tests must steer matching through the points and the fill.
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

// threeWayMerge takes the base and the server as serialized text but the local side as a PageMap,
// so only those two go through here. The page is stored under number 1, where the tests look it up
// with at(1).
std::string doc(const PageAnnotations& pageOne) {
    return AnnotationsEnvelope::serialize(PageMap{{1, pageOne}});
}

// Merges a single page 1. Passing std::nullopt means that the side does not exist at all, which is
// a different input from an empty PageAnnotations.
MergeResult mergeOne(const std::optional<PageAnnotations>& base,
                     const std::optional<PageAnnotations>& server, const PageAnnotations& local) {
    // These two strings own the text that the string views below point into, so they must be named
    // locals that live until threeWayMerge returns. Building the views from temporaries would
    // leave them dangling.
    const std::optional<std::string> baseText = base ? std::optional(doc(*base)) : std::nullopt;
    const std::optional<std::string> serverText =
        server ? std::optional(doc(*server)) : std::nullopt;
    return AnnotationsEnvelope::threeWayMerge(
        baseText ? std::optional<std::string_view>(*baseText) : std::nullopt,
        serverText ? std::optional<std::string_view>(*serverText) : std::nullopt,
        PageMap{{1, local}});
}

// The two pins lie 200 and 100 units apart on the axes, far beyond the pin match distance of 4, so
// they can never be taken for each other.
const PinAnnotation kA = pin(100, 100);
const PinAnnotation kB = pin(300, 200);

// The server's kA is known from the base, so it is not added beside the local copy that was nudged
// by one unit on each axis. kB is in neither the base nor the local page, so it counts as a team
// addition.
TEST(ThreeWayMerge, KeepsTeamAdditionsBesideLocalEdits) {
    PageAnnotations base, server, local;
    base.pins = {kA};
    server.pins = {kA, kB};
    local.pins = {pin(101, 101)};
    local.texts = {text(10, 10, "T")};
    const MergeResult r = mergeOne(base, server, local);
    const PageAnnotations& page = r.merged.at(1);
    // The order matters in this comparison: local elements come first and team additions are
    // appended after them.
    EXPECT_EQ(page.pins, (std::vector<PinAnnotation>{pin(101, 101), kB}));
    EXPECT_EQ(page.texts, local.texts);
    EXPECT_EQ(r.preservedTeamItems, 1);

    server.pins = {pin(100, 100, "Outlet", "#FF3B30"), kB};
    EXPECT_EQ(mergeOne(base, server, local).preservedTeamItems, 1) << "colour case is ignored";
}

// A server element that matches the base but has no local counterpart was deleted locally, so it
// is not brought back. The reverse does not hold: what the server dropped stays as long as the
// local page has it.
TEST(ThreeWayMerge, LocalDeletionsStayDeletedAndServerDeletionsDoNotRemove) {
    PageAnnotations base, server, local;
    base.pins = {kA};
    server.pins = {kA};
    MergeResult r = mergeOne(base, server, local);
    EXPECT_TRUE(r.merged.at(1).pins.empty());
    EXPECT_EQ(r.preservedTeamItems, 0);

    const PinAnnotation c = pin(500, 500);
    // The server now lacks kA and has a new pin. kA survives because it is local, and c is
    // appended because nothing in the base or the local page matches it.
    server.pins = {c};
    local.pins = {kA};
    r = mergeOne(base, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{kA, c}));
    EXPECT_EQ(r.preservedTeamItems, 1);
}

// There is no tracking of moves. At 50 units from kA the server's pin matches neither the base nor
// the local pin, so it is appended as if new and the pin shows up twice.
TEST(ThreeWayMerge, AServerMoveBeyondTheMatchDistanceKeepsBothVersions) {
    PageAnnotations base, server, local;
    base.pins = {kA};
    local.pins = {kA};
    server.pins = {pin(150, 100)};
    const MergeResult r = mergeOne(base, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{kA, pin(150, 100)}));
    EXPECT_EQ(r.preservedTeamItems, 1);
}

// Between server and local texts closeness alone decides, whatever the content. The offset of 3
// and 4 is 5 in a straight line and blocks the server's text, while 20 units away it is added.
TEST(ThreeWayMerge, ServerTextsNearALocalTextAreNeverAdded) {
    PageAnnotations server, local;
    local.texts = {text(50, 50, "Mine")};
    server.texts = {text(53, 54, "Theirs")};
    MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).texts, local.texts);
    EXPECT_EQ(r.preservedTeamItems, 0);

    server.texts = {text(70, 50, "Theirs")};
    r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).texts.size(), 2u);
    EXPECT_EQ(r.preservedTeamItems, 1);

    // Additions are also checked against those already taken over: "Two" lies 5 units from "One"
    // and is dropped. The first in server order wins.
    server.texts = {text(200, 200, "One"), text(205, 200, "Two")};
    r = mergeOne(std::nullopt, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).texts, (std::vector<TextAnnotation>{server.texts[0]}));
    EXPECT_EQ(r.preservedTeamItems, 1);

    // The base blocks only a matching text: same content, rotation and layout within 4.
    PageAnnotations base;
    // "Old" at 302 is 2 units from the base's copy, so it reads as deleted locally and stays away.
    // "New" has no match in the base and is added.
    base.texts = {text(300, 300, "Old")};
    server.texts = {text(302, 300, "Old"), text(400, 400, "New")};
    auto rotated = text(600, 600, "Old");
    // push_back copies, so the base keeps the unrotated text. Only the copy pushed to the server
    // after the next line is turned by 90, and that difference alone makes it new.
    base.texts.push_back(rotated);
    rotated.rotation = 90;
    server.texts.push_back(rotated);
    r = mergeOne(base, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).texts,
              (std::vector<TextAnnotation>{server.texts[1], server.texts[2]}));
}

// The result covers the union of the page numbers: 1 and 3 from the local side and 2 from the
// base. Page 2 has lost its pin locally, yet its number stays in the result.
TEST(ThreeWayMerge, AbsentServerLeavesLocalPagesAsTheyAre) {
    PageMap local;
    local[1].pins = {kA};
    local[3].texts = {text(1, 1, "three")};
    PageMap base;
    base[2].pins = {kB};
    const std::string baseText = AnnotationsEnvelope::serialize(base);
    const MergeResult r = AnnotationsEnvelope::threeWayMerge(baseText, std::nullopt, local);
    // An assertion that ends the test, since the at() calls below would throw on a page that is
    // not there.
    ASSERT_EQ(r.merged.size(), 3u);
    EXPECT_EQ(r.merged.at(1), local.at(1));
    EXPECT_TRUE(r.merged.at(2).isEmpty()) << "a page only the base has comes out empty";
    EXPECT_EQ(r.merged.at(3), local.at(3));
    EXPECT_EQ(r.preservedTeamItems, 0);
}

// Callers can rely on page 1 being present even when there is nothing to merge.
TEST(ThreeWayMerge, NoInputsGiveOneEmptyFirstPage) {
    const MergeResult r = AnnotationsEnvelope::threeWayMerge(std::nullopt, std::nullopt, {});
    ASSERT_EQ(r.merged.size(), 1u);
    EXPECT_TRUE(r.merged.at(1).isEmpty());
    EXPECT_EQ(r.preservedTeamItems, 0);
    // Text that cannot be parsed, whether plain words or a cut-off array, must neither throw nor
    // add pages. The result has the same size as with no inputs.
    const MergeResult garbage = AnnotationsEnvelope::threeWayMerge("not json", "[1,2", {});
    EXPECT_EQ(garbage.merged.size(), 1u);
}

// The server page holds nothing but a shape, so empty server lists for pins, texts and photos must
// not clear the local ones.
TEST(ThreeWayMerge, OnlyTheKindsTheServerHasAreMerged) {
    PageAnnotations server, local;
    local.pins = {kA};
    local.texts = {text(1, 1, "t")};
    local.photos = {photo(5, 5, "u", "c")};
    server.shapes = {shape("line", 0, 0, 10, 10)};
    const MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).pins, local.pins);
    EXPECT_EQ(r.merged.at(1).texts, local.texts);
    EXPECT_EQ(r.merged.at(1).photos, local.photos);
    EXPECT_EQ(r.merged.at(1).shapes, server.shapes);
    EXPECT_EQ(r.preservedTeamItems, 1);
}

// A pin exactly 4 units away is already a different pin, while one at 3.999 still matches. Photos
// follow the same rule with 6 as the limit: 6 is added and 5.9 is not.
TEST(ThreeWayMerge, DistancesAreStrictlyLessThanTheThreshold) {
    PageAnnotations server, local;
    local.pins = {pin(0, 0)};
    server.pins = {pin(4, 0), pin(0, 3.999)};
    MergeResult r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{pin(0, 0), pin(4, 0)}));

    local.pins = {pin(0, 0)};
    // The offset is negative on purpose. Comparing the signed difference would find -4 below 4 and
    // wrongly match the pins.
    server.pins = {pin(0, -4, "Outlet")};
    r = mergeOne(std::nullopt, server, local);
    EXPECT_EQ(r.preservedTeamItems, 1);

    PageAnnotations photos;
    photos.photos = {photo(0, 0, "a", "")};
    PageAnnotations serverPhotos;
    serverPhotos.photos = {photo(6, 0, "a", ""), photo(0, 5.9, "a", "")};
    r = mergeOne(std::nullopt, serverPhotos, photos);
    EXPECT_EQ(r.merged.at(1).photos.size(), 2u);
}

// The second kB matches the one just added. The photos have different URLs but equal captions and
// lie 3 units apart on each axis, so they also count as one. One pin and one photo make the total
// of 2.
TEST(ThreeWayMerge, IdenticalServerElementsAreAddedOnce) {
    PageAnnotations server;
    server.pins = {kB, kB};
    server.photos = {photo(10, 10, "a.jpg", ""), photo(13, 13, "b.jpg", "")};
    const MergeResult r = mergeOne(std::nullopt, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).pins, (std::vector<PinAnnotation>{kB}));
    EXPECT_EQ(r.merged.at(1).photos.size(), 1u) << "equal empty captions match";
    EXPECT_EQ(r.preservedTeamItems, 2);
}

// Each case offers one server shape against the same three local shapes. Type, colour without
// letter case, and both ends within 4 units decide a match; for pens it is the fill, the point
// count and the first and last points.
TEST(ThreeWayMerge, ShapeRulesByType) {
    PageAnnotations local;
    local.shapes = {shape("arrow", 0, 0, 100, 100), pen({{0, 0}, {5, 5}, {10, 10}}),
                    shape("rect", 200, 200, 300, 300)};
    local.shapes[2].color = "#007AFF";

    // The corners are off by 2, 1, 2 and 3 units, all below 4, so this still counts as the local
    // rectangle.
    ShapeAnnotation movedRect = shape("rect", 202, 201, 298, 303);
    movedRect.color = "#007aff";
    movedRect.lineWidth = 9;  // not a key field
    struct Case {
        const char* name;
        ShapeAnnotation serverShape;
        bool added;
    };
    // The moved ends at 104 and 14 are exactly 4 units off, which is no longer a match. The pen
    // whose middle point jumps from 5 to 50 still matches because inner points are not compared.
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
        // The size shows that a new shape is appended and does not replace a local one.
        EXPECT_EQ(r.merged.at(1).shapes.size(), local.shapes.size() + (c.added ? 1 : 0));
    }
}

// Without points there is no first or last point to measure, so such shapes need a match of their
// own. Otherwise every merge would append them again. The polygon and the pen differ in type, so
// one of each is kept.
TEST(ThreeWayMerge, PenStrokesWithoutPointsDoNotPileUp) {
    ShapeAnnotation bare;
    bare.type = "polygon";
    ShapeAnnotation empty = pen({});
    PageAnnotations server;
    server.shapes = {bare, empty, bare};

    MergeResult r = mergeOne(std::nullopt, server, PageAnnotations{});
    EXPECT_EQ(r.merged.at(1).shapes, (std::vector<ShapeAnnotation>{bare, empty}));
    EXPECT_EQ(r.preservedTeamItems, 2);

    // Merging again against the result adds nothing, whether it is local or the base.
    r = mergeOne(std::nullopt, server, r.merged.at(1));
    EXPECT_EQ(r.preservedTeamItems, 0);
    // With the server's own page as the base and nothing local, both shapes read as deleted
    // locally.
    r = mergeOne(server, server, PageAnnotations{});
    EXPECT_EQ(r.preservedTeamItems, 0);

    // A different bare shape (another colour) is still new.
    ShapeAnnotation other = bare;
    other.color = "#000000";
    server.shapes = {other};
    EXPECT_EQ(mergeOne(server, server, PageAnnotations{}).preservedTeamItems, 0);
    // The braces fill PageAnnotations by position, and shapes are the third member. Reordering its
    // fields breaks this line.
    EXPECT_EQ(
        mergeOne(std::nullopt, server, PageAnnotations{{}, {}, {bare}, {}}).preservedTeamItems, 1);
}

// A page taken over from the server is still thinned out: the pin at 101 is 1 unit from kA and "b"
// is 5 units from "a", so both go. Two pins and two texts remain, which gives the count of 4.
TEST(ThreeWayMerge, PagesOnlyTheServerHasAreTakenOver) {
    PageMap server;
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

// The same word is spelled once with a single code point for the accented letter and once with a
// combining accent. They must match, or the pin would be doubled.
TEST(ThreeWayMerge, StringsMatchUnderCanonicalEquivalence) {
    PageAnnotations local, server;
    local.pins = {pin(10, 10, "Caf\xc3\xa9")};
    server.pins = {pin(10, 10, "Cafe\xcc\x81")};
    EXPECT_EQ(mergeOne(std::nullopt, server, local).preservedTeamItems, 0);
    server.pins = {pin(10, 10, "caf\xc3\xa9")};
    EXPECT_EQ(mergeOne(std::nullopt, server, local).preservedTeamItems, 1)
        << "key fields other than colours are case-sensitive";
}

// Merging must not stamp the local engineer's id on a team member's pin, nor the other way round.
// The local pin is at index 0 and the appended one at index 1.
TEST(ThreeWayMerge, AppendedElementsKeepTheirUserIds) {
    PageAnnotations server;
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

}  // namespace
}  // namespace kestrin
