// The three-way merge of annotation documents. Each server element is kept out of the result
// when it matches an element of the merged list (as it grows) or of the base; candidates are
// found through a grid, so the work grows with the list lengths, not with their product.
#include <optional>
#include <set>
#include <utility>

#include "model/AnnotationsEnvelope.h"
#include "model/AnnotationsMerge.h"
#include "model/MatchRules.h"
#include "model/MergeIndex.h"

namespace kestrin {
namespace {

using merge::PointGrid;

struct Anchor {
    double x;
    double y;
};

// Finds whether a server element matches any element of one list. Elements with an anchor
// live in the grid; the others (a pen stroke without points) match only by equality and are
// compared one by one, and only with queries that have no anchor either.
template <typename Element, typename AnchorOf, typename Matches>
class MatchIndex {
public:
    MatchIndex(const std::vector<Element>& list, double distance, AnchorOf anchorOf,
               Matches matches)
        : list_(list), grid_(distance), anchorOf_(anchorOf), matches_(matches) {
        for (std::size_t i = 0; i < list_.size(); ++i) add(i);
    }

    // Registers list_[index], which the caller has just appended.
    void add(std::size_t index) {
        const auto id = static_cast<std::uint32_t>(index);
        if (const std::optional<Anchor> anchor = anchorOf_(list_[index])) {
            grid_.insert(anchor->x, anchor->y, id);
        } else {
            unanchored_.push_back(id);
        }
    }

    bool anyMatch(const Element& s) const {
        auto test = [&](std::uint32_t id) { return matches_(s, list_[id]); };
        if (const std::optional<Anchor> anchor = anchorOf_(s)) {
            return grid_.anyNear(anchor->x, anchor->y, test);
        }
        for (const std::uint32_t id : unanchored_) {
            if (test(id)) return true;
        }
        return false;
    }

private:
    const std::vector<Element>& list_;
    PointGrid grid_;
    AnchorOf anchorOf_;
    Matches matches_;
    std::vector<std::uint32_t> unanchored_;
};

template <typename Element>
std::optional<Anchor> positionOf(const Element& e) {
    return Anchor{e.x, e.y};
}

std::optional<Anchor> shapeAnchor(const ShapeAnnotation& shape) {
    if (!shape.isPointBased()) return Anchor{shape.x, shape.y};
    if (!shape.points || shape.points->empty()) return std::nullopt;
    return Anchor{shape.points->front().x, shape.points->front().y};
}

// Appends to `merged` each server element that neither index matches; returns how many.
template <typename Element, typename MergedIndex, typename BaseIndex>
std::int64_t appendNewServerElements(const std::vector<Element>& server,
                                     std::vector<Element>& merged, MergedIndex& mergedIndex,
                                     const BaseIndex& baseIndex) {
    std::int64_t added = 0;
    for (const Element& s : server) {
        if (mergedIndex.anyMatch(s) || baseIndex.anyMatch(s)) continue;
        merged.push_back(s);
        mergedIndex.add(merged.size() - 1);
        ++added;
    }
    return added;
}

template <typename Element, typename AnchorOf, typename Matches>
std::vector<Element> mergeKind(const std::vector<Element>& base, const std::vector<Element>& server,
                               const std::vector<Element>& local, double distance,
                               AnchorOf anchorOf, Matches matches, std::int64_t& count) {
    if (server.empty()) return local;
    std::vector<Element> merged = local;
    merged.reserve(local.size() + server.size());
    MatchIndex mergedIndex(merged, distance, anchorOf, matches);
    const MatchIndex baseIndex(base, distance, anchorOf, matches);
    count += appendNewServerElements(server, merged, mergedIndex, baseIndex);
    return merged;
}

// Texts differ from the other kinds: the merged list blocks any server text within 8 of one
// of its texts, whatever its content, while the base blocks only matching texts.
std::vector<TextAnnotation> mergeTexts(const std::vector<TextAnnotation>& base,
                                       const std::vector<TextAnnotation>& server,
                                       const std::vector<TextAnnotation>& local,
                                       std::int64_t& count) {
    if (server.empty()) return local;
    std::vector<TextAnnotation> merged = local;
    merged.reserve(local.size() + server.size());
    MatchIndex mergedIndex(merged, merge::kTextNeighbourDistance, positionOf<TextAnnotation>,
                           merge::textsNear);
    const MatchIndex baseIndex(base, merge::kMatchDistance, positionOf<TextAnnotation>,
                               merge::textsMatch);
    count += appendNewServerElements(server, merged, mergedIndex, baseIndex);
    return merged;
}

}  // namespace

const PageAnnotations& pageOrEmpty(const PageMap& map, std::int64_t number) {
    static const PageAnnotations empty;
    const auto it = map.find(number);
    return it == map.end() ? empty : it->second;
}

MergeResult AnnotationsEnvelope::threeWayMerge(const std::optional<std::string_view>& baseJson,
                                               const std::optional<std::string_view>& serverJson,
                                               const PageMap& localPagesMap) {
    return mergePageMaps(parse(baseJson), parse(serverJson), localPagesMap);
}

MergeResult mergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                          const PageMap& localPagesMap) {
    std::set<std::int64_t> pageNumbers;
    for (const PageMap* map : {&baseMap, &serverMap, &localPagesMap}) {
        for (const auto& entry : *map) pageNumbers.insert(entry.first);
    }
    if (pageNumbers.empty()) pageNumbers.insert(1);

    MergeResult result;
    for (const std::int64_t number : pageNumbers) {
        const PageAnnotations& b = pageOrEmpty(baseMap, number);
        const PageAnnotations& s = pageOrEmpty(serverMap, number);
        const PageAnnotations& l = pageOrEmpty(localPagesMap, number);
        if (s.isEmpty()) {
            result.merged.emplace(number, l);
            continue;
        }
        PageAnnotations page;
        auto& count = result.preservedTeamItems;
        page.pins = mergeKind(b.pins, s.pins, l.pins, merge::kMatchDistance,
                              positionOf<PinAnnotation>, merge::pinsMatch, count);
        page.texts = mergeTexts(b.texts, s.texts, l.texts, count);
        page.shapes = mergeKind(b.shapes, s.shapes, l.shapes, merge::kMatchDistance, shapeAnchor,
                                merge::shapesMatch, count);
        page.photos = mergeKind(b.photos, s.photos, l.photos, merge::kPhotoMatchDistance,
                                positionOf<PhotoAnnotation>, merge::photosMatch, count);
        result.merged.emplace(number, std::move(page));
    }
    return result;
}

}  // namespace kestrin
