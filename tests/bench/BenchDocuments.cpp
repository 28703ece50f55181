/*
 * Builds benchmark data: the three sides of a merge, serialized annotation documents, and drawing
 * records. A seeded generator supplies the markups, so the same arguments give the same data on
 * every run with one standard library. Each draw advances the shared generator, so adding,
 * removing or reordering draws changes everything made after it.
 */
#include "BenchDocuments.h"

#include <random>

#include "model/AnnotationsEnvelope.h"

namespace kestrin::bench {
namespace {

constexpr double kPageSize = 20000;

class Maker {
public:
    explicit Maker(std::uint32_t seed) : rng_(seed) {}

    double coordinate() { return std::uniform_real_distribution<double>(0, kPageSize)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // An index from 0 to n - 1. n must be at least 1, because 0 would wrap round to the largest
    // size.
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    PinAnnotation pin() {
        static const char* kinds[] = {"Smoke Detector", "Power Socket", "Card Reader", "Switch"};
        PinAnnotation p;
        p.x = coordinate();
        p.y = coordinate();
        p.baseType = kinds[pick(4)];
        p.type = "P-" + std::to_string(pick(500));
        p.userId = static_cast<std::int64_t>(pick(20));
        return p;
    }

    TextAnnotation text() {
        TextAnnotation t;
        t.x = coordinate();
        t.y = coordinate();
        t.text = "Note " + std::to_string(pick(100000));
        t.userId = static_cast<std::int64_t>(pick(20));
        return t;
    }

    ShapeAnnotation shape() {
        ShapeAnnotation s;
        s.x = coordinate();
        s.y = coordinate();
        if (chance(0.3)) {
            s.type = "pen";
            std::vector<Point2D> points;
            // The stroke runs down a slope in steps of (3, 2), so its eighth point lies (21, 14)
            // from the start.
            for (int i = 0; i < 8; ++i) points.push_back({s.x + i * 3.0, s.y + i * 2.0});
            s.points = points;
        } else {
            static const char* types[] = {"line", "arrow", "ruler", "rect", "circle"};
            s.type = types[pick(5)];
            s.x2 = s.x + 200;
            s.y2 = s.y + 50;
        }
        s.color = chance(0.5) ? "#ff3b30" : "#007aff";
        return s;
    }

private:
    std::mt19937 rng_;
};

template <typename Element>
void moveAway(Element& e) {
    e.x += 50;
}

// A shape must move whole: the general version would shift x alone and stretch a line by leaving
// its far end and pen points behind.
template <>
void moveAway(ShapeAnnotation& s) {
    s.x += 50;
    s.x2 += 50;
    if (s.points) {
        for (auto& p : *s.points) p.x += 50;
    }
}

template <typename Element, typename Make>
void fillKind(Maker& maker, std::size_t count, std::size_t added, std::vector<Element>& base,
              std::vector<Element>& server, std::vector<Element>& local, Make make) {
    for (std::size_t i = 0; i < count; ++i) base.push_back(make());
    for (const auto& e : base) {
        // The server gets a copy, so moving it leaves the base element as it was. The two chances
        // are drawn independently, so about one element in a hundred is both moved on the server
        // and deleted locally.
        server.push_back(e);
        if (maker.chance(0.1)) moveAway(server.back());
        if (!maker.chance(0.1)) local.push_back(e);
    }
    for (std::size_t i = 0; i < added; ++i) server.push_back(make());
    // These are fresh draws, not copies of the server's additions. With count 1000 and added 100,
    // the server holds 1100 and local about 1000.
    for (std::size_t i = 0; i < added; ++i) local.push_back(make());
}

}  // namespace

MergeInputs largeMergeInputs(std::size_t count, std::size_t added) {
    Maker maker(20261216);
    MergeInputs in;
    auto& b = in.base[1];
    auto& s = in.server[1];
    auto& l = in.local[1];
    fillKind(maker, count, added, b.pins, s.pins, l.pins, [&] { return maker.pin(); });
    fillKind(maker, count, added, b.texts, s.texts, l.texts, [&] { return maker.text(); });
    fillKind(maker, count, added, b.shapes, s.shapes, l.shapes, [&] { return maker.shape(); });
    return in;
}

std::string largeDocument(std::size_t bytes) {
    Maker maker(7);
    PageMap map;
    std::size_t estimate = 0;
    std::int64_t page = 1;
    while (estimate < bytes) {
        auto& p = map[page];
        for (int i = 0; i < 40; ++i) {
            p.pins.push_back(maker.pin());
            p.texts.push_back(maker.text());
            p.shapes.push_back(maker.shape());
        }
        // Serializes just the newest page and scales by the page number, which avoids writing the
        // whole map each round: a third page of 10000 bytes gives an estimate of 30000. The result
        // therefore only approximates the requested size.
        estimate = AnnotationsEnvelope::serialize(PageMap{{page, p}}).size() * page;
        ++page;
    }
    return AnnotationsEnvelope::serialize(map);
}

std::string markupDocument(std::size_t markups, std::uint32_t seed) {
    Maker maker(seed);
    PageMap map;
    PageAnnotations& page = map[1];
    for (std::size_t i = 0; i < markups; ++i) {
        // Kinds take turns, so 7 markups give 3 pins, 2 texts and 2 shapes.
        switch (i % 3) {
            case 0:
                page.pins.push_back(maker.pin());
                break;
            case 1:
                page.texts.push_back(maker.text());
                break;
            default:
                page.shapes.push_back(maker.shape());
        }
    }
    return AnnotationsEnvelope::serialize(map);
}

DrawingRecord companyDrawing(int i, int projects) {
    DrawingRecord d;
    d.id = i;
    d.localId = "srv_" + std::to_string(i);
    // Deals drawings out to projects in turn, numbered from 1: drawing 7 of 3 projects goes to
    // project 2. projects must not be zero.
    d.projectId = 1 + i % projects;
    d.projectName = "Project " + std::to_string(d.projectId);
    d.name = "Sheet " + std::to_string(i);
    d.originalPath = "files/sheet-" + std::to_string(i) + ".pdf";
    return d;
}

}  // namespace kestrin::bench
