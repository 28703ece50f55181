// The three-way merge of annotation documents, by the table in model/AnnotationsMerge.h.
// Partners and blocking elements are found through a grid, so the work grows with the list
// lengths, not with their product.
#include <optional>
#include <set>
#include <utility>

#include "model/AnnotationsEnvelope.h"
#include "model/AnnotationsMerge.h"
#include "model/MatchRules.h"
#include "model/MergeIndex.h"
#include "model/ScalesMerge.h"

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

    // Calls `visit(index)` for every element that `s` matches, in no particular order.
    template <typename Visit>
    void forEachMatch(const Element& s, Visit visit) const {
        auto test = [&](std::uint32_t id) {
            if (matches_(s, list_[id])) visit(id);
            return false;  // every candidate is looked at
        };
        if (const std::optional<Anchor> anchor = anchorOf_(s)) {
            grid_.anyNear(anchor->x, anchor->y, test);
        } else {
            for (const std::uint32_t id : unanchored_) test(id);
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

// How one kind is matched: `matches` pairs elements and lets a base element block a server
// one, within `matchDistance` of their anchors; `blocks` keeps a server element out of the
// merged list, within `blockDistance`.
template <typename AnchorOf, typename Matches, typename Blocks>
struct KindRules {
    double matchDistance;
    AnchorOf anchorOf;
    Matches matches;
    double blockDistance;
    Blocks blocks;
};
// Spelled out for compilers (and tools built on them) without deduction for aggregates.
template <typename AnchorOf, typename Matches, typename Blocks>
KindRules(double, AnchorOf, Matches, double, Blocks) -> KindRules<AnchorOf, Matches, Blocks>;

template <typename AnchorOf, typename Matches>
KindRules<AnchorOf, Matches, Matches> sameRules(double distance, AnchorOf anchorOf,
                                                Matches matches) {
    return {distance, anchorOf, matches, distance, matches};
}

constexpr std::int64_t kNone = -1;

// The partners between the base and one other list (the local or the server list), by index.
struct Pairing {
    std::vector<std::int64_t> otherOfBase;  // kNone: the base element has no partner
    std::vector<std::int64_t> baseOfOther;
    std::vector<bool> matchesBase;  // the element of the other list matches some base element
};

// Pairs each base element, in base order, with the first element of `other` that it matches
// and no earlier base element took. The matches are found from `other`'s side through the
// base's index, in `other`'s order, so each base element's candidates come in that order.
template <typename Element, typename BaseIndex>
Pairing pairWithBase(std::size_t baseSize, const BaseIndex& baseIndex,
                     const std::vector<Element>& other) {
    Pairing pairing{std::vector<std::int64_t>(baseSize, kNone),
                    std::vector<std::int64_t>(other.size(), kNone),
                    std::vector<bool>(other.size(), false)};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // (base, other)
    for (std::size_t o = 0; o < other.size(); ++o) {
        baseIndex.forEachMatch(other[o], [&](std::uint32_t b) {
            found.emplace_back(b, static_cast<std::uint32_t>(o));
        });
    }
    // Grouped by base element, each group in `other`'s order (a counting sort keeps it).
    std::vector<std::uint32_t> start(baseSize + 1, 0);
    for (const auto& [b, o] : found) ++start[b + 1];
    for (std::size_t b = 0; b < baseSize; ++b) start[b + 1] += start[b];
    std::vector<std::uint32_t> candidates(found.size());
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (const auto& [b, o] : found) {
        candidates[next[b]++] = o;
        pairing.matchesBase[o] = true;
    }
    for (std::size_t b = 0; b < baseSize; ++b) {
        for (std::uint32_t c = start[b]; c < start[b + 1]; ++c) {
            const std::uint32_t o = candidates[c];
            if (pairing.baseOfOther[o] != kNone) continue;
            pairing.baseOfOther[o] = static_cast<std::int64_t>(b);
            pairing.otherOfBase[b] = o;
            break;
        }
    }
    return pairing;
}

// Appends `s` to `merged` unless an element already there blocks it; true when appended.
template <typename Element, typename MergedIndex>
bool appendUnblocked(const Element& s, std::vector<Element>& merged, MergedIndex& mergedIndex) {
    if (mergedIndex.anyMatch(s)) return false;
    merged.push_back(s);
    mergedIndex.add(merged.size() - 1);
    return true;
}

// The merge of one kind, by the table in model/AnnotationsMerge.h. Without colleagues'
// changes no local element is paired, so every local element stays and a server element that
// matches a base element is never added.
template <typename Element, typename Rules>
std::vector<Element> mergeKind(const std::vector<Element>& base, const std::vector<Element>& server,
                               const std::vector<Element>& local, const Rules& rules,
                               ColleagueChanges changes, MergeResult& result) {
    const bool bothWays = changes == ColleagueChanges::applied && !base.empty();
    if (server.empty() && !bothWays) return local;
    const MatchIndex baseIndex(base, rules.matchDistance, rules.anchorOf, rules.matches);
    const Pairing servers = pairWithBase(base.size(), baseIndex, server);
    std::optional<Pairing> locals;
    if (bothWays) locals = pairWithBase(base.size(), baseIndex, local);

    std::vector<Element> merged;
    merged.reserve(local.size() + server.size());
    std::vector<bool> editedLocally(base.size(), false);
    for (std::size_t i = 0; i < local.size(); ++i) {
        const std::int64_t b = locals ? locals->baseOfOther[i] : kNone;
        if (b == kNone) {
            merged.push_back(local[i]);
            continue;
        }
        if (!merge::writtenAlike(local[i], base[b])) {
            editedLocally[b] = true;
            merged.push_back(local[i]);
            continue;
        }
        // Left as it was here: the server's copy says what became of it.
        const std::int64_t theirs = servers.otherOfBase[b];
        if (theirs == kNone) {
            ++result.removedByColleagues;
        } else if (merge::writtenAlike(server[theirs], base[b])) {
            merged.push_back(local[i]);
        } else {
            merged.push_back(server[theirs]);
            ++result.preservedTeamItems;
        }
    }

    MatchIndex mergedIndex(merged, rules.blockDistance, rules.anchorOf, rules.blocks);
    for (std::size_t i = 0; i < server.size(); ++i) {
        const Element& s = server[i];
        const std::int64_t b = servers.baseOfOther[i];
        bool take = false;
        if (b == kNone) {
            take = !servers.matchesBase[i];
        } else {
            // Both changed it: the engineer's edit stays, the colleague's comes beside it.
            take = editedLocally[b] && !merge::writtenAlike(s, base[b]);
        }
        if (take && appendUnblocked(s, merged, mergedIndex)) ++result.preservedTeamItems;
    }
    return merged;
}

std::optional<Anchor> regionAnchor(const ScaleRegion& region) {
    return Anchor{region.x, region.y};
}

// A page's scales: its regions by the markups' table, its own scale and units as settings.
template <typename Rules>
PageScales mergeScales(const PageScales& base, const PageScales& server, const PageScales& local,
                       const Rules& regionRules, ColleagueChanges changes, MergeResult& result) {
    const bool applied = changes == ColleagueChanges::applied;
    PageScales merged;
    merged.unitsPerMetre = merge::mergedSetting(base.unitsPerMetre, server.unitsPerMetre,
                                                local.unitsPerMetre, applied);
    merged.units = merge::mergedSetting(base.units, server.units, local.units, applied);
    merged.regions =
        mergeKind(base.regions, server.regions, local.regions, regionRules, changes, result);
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
    const ReadDocument base = read(baseJson);
    const ReadDocument server = read(serverJson);
    const ColleagueChanges changes =
        base.whole && server.whole ? ColleagueChanges::applied : ColleagueChanges::notApplied;
    return mergePageMaps(base.pages, server.pages, localPagesMap, changes);
}

MergeResult mergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                          const PageMap& localPagesMap, ColleagueChanges changes) {
    std::set<std::int64_t> pageNumbers;
    for (const PageMap* map : {&baseMap, &serverMap, &localPagesMap}) {
        for (const auto& entry : *map) pageNumbers.insert(entry.first);
    }
    if (pageNumbers.empty()) pageNumbers.insert(1);

    static const auto pinRules =
        sameRules(merge::kMatchDistance, positionOf<PinAnnotation>, merge::pinsMatch);
    // A server text is kept out by any merged text near it, whatever that text says.
    static const KindRules textRules{merge::kMatchDistance, positionOf<TextAnnotation>,
                                     merge::textsMatch, merge::kTextNeighbourDistance,
                                     merge::textsNear};
    static const auto shapeRules =
        sameRules(merge::kMatchDistance, shapeAnchor, merge::shapesMatch);
    static const auto photoRules =
        sameRules(merge::kPhotoMatchDistance, positionOf<PhotoAnnotation>, merge::photosMatch);
    static const auto regionRules =
        sameRules(merge::kMatchDistance, regionAnchor, merge::regionsMatch);

    MergeResult result;
    for (const std::int64_t number : pageNumbers) {
        const PageAnnotations& b = pageOrEmpty(baseMap, number);
        const PageAnnotations& s = pageOrEmpty(serverMap, number);
        const PageAnnotations& l = pageOrEmpty(localPagesMap, number);
        if (s.isEmpty() && (b.isEmpty() || changes == ColleagueChanges::notApplied)) {
            result.merged.emplace(number, l);
            continue;
        }
        PageAnnotations page;
        page.pins = mergeKind(b.pins, s.pins, l.pins, pinRules, changes, result);
        page.texts = mergeKind(b.texts, s.texts, l.texts, textRules, changes, result);
        page.shapes = mergeKind(b.shapes, s.shapes, l.shapes, shapeRules, changes, result);
        page.photos = mergeKind(b.photos, s.photos, l.photos, photoRules, changes, result);
        page.scales = mergeScales(b.scales, s.scales, l.scales, regionRules, changes, result);
        result.merged.emplace(number, std::move(page));
    }
    return result;
}

}  // namespace kestrin
