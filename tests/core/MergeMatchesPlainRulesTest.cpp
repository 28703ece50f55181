// The indexed merge must give exactly the result, order and counts of pairing and comparing
// every element with every other, as the rules read. Random documents crowd elements onto grid
// cell borders and exact match distances, where an index is most likely to miss.
#include <gtest/gtest.h>

#include <random>

#include "PlainMerge.h"
#include "model/AnnotationsEnvelope.h"
#include "model/MatchRules.h"

namespace kestrin {
namespace {

// Makes pages of markups from a seed. Values come from very short lists so that elements often
// agree in everything but position, which leaves the match to distance and order. All draws
// advance one generator, so adding, removing or reordering a draw changes every document after it
// for the same seed.
class RandomDocuments {
public:
    explicit RandomDocuments(std::uint32_t seed) : rng_(seed) {}

    // Coordinates on a coarse lattice of multiples of 2 (every cell border and match distance
    // lies on it), sometimes nudged by a hair, sometimes far away or at the grid's edge.
    double coordinate() {
        // Two draws in three land in the default case, the even numbers from -40 to 40; the four
        // special cases share the rest.
        switch (pick(12)) {
            case 0:
                return (static_cast<double>(pick(41)) - 20) * 2 + (pick(2) ? 1e-9 : -1e-9);
            case 1:
                return 1073741824.0 + (static_cast<double>(pick(9)) - 4) * 2;
            case 2:
                return -3e12 + static_cast<double>(pick(5)) * 2;
            case 3:
                // The drift off the lattice grows with the distance from 0: twenty steps out it is
                // 80.00002 instead of 80.
                return (static_cast<double>(pick(41)) - 20) * 4.000001;
            default:
                return (static_cast<double>(pick(41)) - 20) * 2;
        }
    }

    PinAnnotation pin() {
        PinAnnotation p;
        p.x = coordinate();
        p.y = coordinate();
        p.type = pick(4) ? "Outlet" : "Switch";
        // Two of the colours differ only in letter case, so both merges have to agree on whether
        // that is a difference.
        p.color = pick(3) ? "#ff3b30" : (pick(2) ? "#FF3B30" : "#007aff");
        return p;
    }

    TextAnnotation text() {
        TextAnnotation t;
        t.x = coordinate();
        t.y = coordinate();
        t.text = pick(3) ? "Fix" : "Check";
        t.rotation = pick(4) ? 0 : 90;
        t.layout = pick(5) ? "0" : "column";
        return t;
    }

    ShapeAnnotation shape() {
        ShapeAnnotation s;
        const char* types[] = {"line", "arrow", "rect", "pen", "polygon"};
        s.type = types[pick(5)];
        s.x = coordinate();
        s.y = coordinate();
        // Half the shapes are exactly one lattice step wide, which yields many near-identical
        // ends.
        s.x2 = pick(2) ? s.x + 2 : coordinate();
        s.y2 = coordinate();
        s.color = pick(2) ? "#34c759" : "#34C759";
        s.fill = pick(4) == 0;
        if (s.type == "pen" || s.type == "polygon") {
            // 0 to 4 give a list of that many points, where 0 is an empty list; 5 leaves the list
            // out altogether. Both forms must come through the merge alike.
            const std::size_t n = pick(6);
            if (n == 5) {
                s.points.reset();
            } else {
                std::vector<Point2D> points;
                for (std::size_t i = 0; i < n; ++i) points.push_back({coordinate(), coordinate()});
                s.points = points;
            }
        }
        return s;
    }

    PhotoAnnotation photo() {
        PhotoAnnotation p;
        // The factor widens the lattice step from 2 to 3 for photos.
        p.x = coordinate() * 1.5;
        p.y = coordinate() * 1.5;
        p.url = pick(2) ? "a.jpg" : "b.jpg";
        p.caption = pick(2) ? "" : "riser";
        return p;
    }

    // The size counts elements of each kind, so a page of 10 holds 40 markups.
    PageAnnotations page(std::size_t size) {
        PageAnnotations page;
        for (std::size_t i = 0; i < size; ++i) {
            page.pins.push_back(pin());
            page.texts.push_back(text());
            page.shapes.push_back(shape());
            page.photos.push_back(photo());
        }
        return page;
    }

    // Keeps each element of `from` with probability 1/2, some of them edited (a field no
    // match looks at, or a nudge onto the next lattice point), and adds fresh ones.
    PageAnnotations derived(const PageAnnotations& from, std::size_t fresh) {
        PageAnnotations page;
        // Works on all four kinds, so each needs an x and a rotation. Of the kept elements about
        // one in six is turned, one in six is moved and the others stay as they were. A moved
        // shape shifts only its first corner, because x2 is left alone.
        auto keep = [&](const auto& list, auto& out) {
            for (const auto& e : list) {
                if (!pick(2)) continue;
                out.push_back(e);
                switch (pick(6)) {
                    case 0:
                        out.back().rotation += 90;
                        break;
                    case 1:
                        out.back().x += 2;
                        break;
                    default:
                        break;
                }
            }
        };
        keep(from.pins, page.pins);
        keep(from.texts, page.texts);
        keep(from.shapes, page.shapes);
        keep(from.photos, page.photos);
        // The local variable hides the method of the same name, hence this->. The fresh elements
        // go behind the kept ones, so the kept ones stay in their original order.
        const PageAnnotations extra = this->page(fresh);
        page.pins.insert(page.pins.end(), extra.pins.begin(), extra.pins.end());
        page.texts.insert(page.texts.end(), extra.texts.begin(), extra.texts.end());
        page.shapes.insert(page.shapes.end(), extra.shapes.begin(), extra.shapes.end());
        page.photos.insert(page.photos.end(), extra.photos.begin(), extra.photos.end());
        return page;
    }

    // Returns 0 to n - 1. n must be at least 1, as 0 would wrap around to the largest size_t.
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

private:
    std::mt19937 rng_;
};

// The same document, no longer read whole: a wrong kind under "pages", which is read last.
std::string unreadableWhole(std::string document) {
    // Goes in just before the last character, so the text must end with its closing brace.
    document.insert(document.size() - 1, R"(,"pages":5)");
    return document;
}

// Runs both merges on the same three documents for 300 fixed seeds. The server's and the
// engineer's pages are derived separately from one base, so each side has its own deletions, edits
// and additions.
TEST(MergeMatchesPlainRules, RandomDocumentsOnCellBordersAndExactDistances) {
    int totalAdded = 0;
    int totalRemoved = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // Names the seed in a failure, which is enough to build the same documents again.
        SCOPED_TRACE(seed);
        RandomDocuments random(seed);
        PageMap base, server, local;
        const std::size_t pages = 1 + random.pick(3);
        for (std::int64_t p = 1; p <= static_cast<std::int64_t>(pages); ++p) {
            base[p] = random.page(random.pick(40));
            server[p] = random.derived(base[p], random.pick(40));
            local[p] = random.derived(base[p], random.pick(20));
        }
        std::string baseText = AnnotationsEnvelope::serialize(base);
        std::string serverText = AnnotationsEnvelope::serialize(server);
        // The two divisors overlap at multiples of 35, so some seeds have both texts damaged and
        // most have neither.
        if (seed % 5 == 0) baseText = unreadableWhole(baseText);
        if (seed % 7 == 0) serverText = unreadableWhole(serverText);
        const MergeResult fast = AnnotationsEnvelope::threeWayMerge(baseText, serverText, local);
        const MergeResult plain = testing::plainThreeWayMerge(baseText, serverText, local);
        // The counts come first because they are short to read; comparing the pages can print a
        // very long difference. The first seed that differs ends the test.
        ASSERT_EQ(fast.preservedTeamItems, plain.preservedTeamItems);
        ASSERT_EQ(fast.removedByColleagues, plain.removedByColleagues);
        ASSERT_EQ(fast.merged, plain.merged);
        totalAdded += static_cast<int>(fast.preservedTeamItems);
        totalRemoved += static_cast<int>(fast.removedByColleagues);
    }
    // Two merges that did nothing would agree as well, so the totals prove that the seeds produced
    // enough additions and removals to compare.
    EXPECT_GT(totalAdded, 1000) << "the cases should exercise both outcomes";
    EXPECT_GT(totalRemoved, 1000) << "and colleagues' deletions";
}

TEST(MergeMatchesPlainRules, PointsExactlyOnCellBordersAndAtTheDistance) {
    // Every pair of lattice points around several cell borders, for each threshold.
    for (const double d :
         {merge::kMatchDistance, merge::kPhotoMatchDistance, merge::kTextNeighbourDistance}) {
        // Filled afresh for each threshold d. The 13 by 13 points lie d/2 apart, with x from 0 to
        // 6d and y from -8d to -2d, so two steps along an axis make the distance itself. Fields
        // other than the position keep their defaults, so position alone tells elements of a kind
        // apart.
        PageAnnotations local, server;
        for (int i = -6; i <= 6; ++i) {
            for (int j = -6; j <= 6; ++j) {
                TextAnnotation t;
                t.x = d * 3 + i * d / 2;
                t.y = -d * 5 + j * d / 2;
                ((i + j) % 2 ? local : server).texts.push_back(t);
                // Goes to the server when i or j is a multiple of 3. With j = 1, the pins at i = 1
                // and i = 3 are d apart and on opposite sides.
                PinAnnotation p;
                p.x = t.x;
                p.y = t.y;
                ((i * j) % 3 ? local : server).pins.push_back(p);
                // Stays local when i - j is a multiple of 4, so with j = 0 the photos at i = 0 and
                // i = 2 are d apart on opposite sides.
                PhotoAnnotation ph;
                ph.x = t.x;
                ph.y = t.y;
                ((i - j) % 4 ? server : local).photos.push_back(ph);
            }
        }
        const std::string serverText = AnnotationsEnvelope::serialize(PageMap{{1, server}});
        const PageMap localMap{{1, local}};
        // Passes no base, so this covers the merge without a common starting document.
        const MergeResult fast =
            AnnotationsEnvelope::threeWayMerge(std::nullopt, serverText, localMap);
        const MergeResult plain = testing::plainThreeWayMerge(std::nullopt, serverText, localMap);
        // EXPECT lets the remaining thresholds run after one has failed.
        EXPECT_EQ(fast.preservedTeamItems, plain.preservedTeamItems);
        EXPECT_EQ(fast.merged, plain.merged);
    }
}

}  // namespace
}  // namespace kestrin
