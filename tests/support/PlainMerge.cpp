/*
 * Merges the markups of a base, a server and a local document, page by page. plainThreeWayMerge
 * reads the two JSON documents and hands their pages to plainMergePageMaps, which runs plainKind
 * for each kind of markup on each page. plainKind pairs base elements with local and server ones,
 * walks the local list, then the server list. One MergeResult passes through all these calls, so
 * its counts add up over kinds and pages.
 */
#include "PlainMerge.h"

#include <set>

#include "model/MatchRules.h"

namespace kestrin::testing {
namespace {

// Not a valid index: test for it before using a partner as a subscript.
constexpr long kNone = -1;

// For each element of `from`, the first element of `to` that it matches and no earlier
// element of `from` took; kNone where there is none.
template <typename Element, typename Match>
std::vector<long> firstUnpairedMatches(const std::vector<Element>& from,
                                       const std::vector<Element>& to, Match match) {
    std::vector<long> partner(from.size(), kNone);
    std::vector<bool> taken(to.size(), false);
    // Each element of `to` is given away once: two equal elements in `from` with a single match in
    // `to` get the partners 0 and kNone.
    for (std::size_t i = 0; i < from.size(); ++i) {
        for (std::size_t j = 0; j < to.size(); ++j) {
            if (!taken[j] && match(from[i], to[j])) {
                taken[j] = true;
                partner[i] = static_cast<long>(j);
                break;
            }
        }
    }
    return partner;
}

template <typename Element, typename Blocks>
bool blocked(const Element& s, const std::vector<Element>& merged, Blocks blocks) {
    bool found = false;
    for (const Element& e : merged) found = found || blocks(s, e);
    return found;
}

template <typename Element, typename Match, typename Blocks>
std::vector<Element> plainKind(const std::vector<Element>& base, const std::vector<Element>& server,
                               const std::vector<Element>& local, Match match, Blocks blocks,
                               bool bothWays, MergeResult& result) {
    std::vector<long> localOf(base.size(), kNone);
    std::vector<long> serverOf(base.size(), kNone);
    // Otherwise both lists stay at kNone, so every local element is kept as it is and none counts
    // as removed.
    if (bothWays) {
        localOf = firstUnpairedMatches(base, local, match);
        serverOf = firstUnpairedMatches(base, server, match);
    }
    std::vector<long> baseOfLocal(local.size(), kNone);
    std::vector<long> baseOfServer(server.size(), kNone);
    for (std::size_t b = 0; b < base.size(); ++b) {
        // No two base elements share a partner, so turning the pairing round overwrites nothing.
        if (localOf[b] != kNone) baseOfLocal[localOf[b]] = static_cast<long>(b);
        if (serverOf[b] != kNone) baseOfServer[serverOf[b]] = static_cast<long>(b);
    }

    std::vector<Element> merged;
    for (std::size_t i = 0; i < local.size(); ++i) {
        const long b = baseOfLocal[i];
        // A local addition or edit is kept here, even if the server changed or dropped the
        // element.
        if (b == kNone || !merge::writtenAlike(local[i], base[b])) {
            merged.push_back(local[i]);
        } else if (serverOf[b] == kNone) {
            // Nothing is pushed: an element untouched locally and gone from the server is left out
            // of the result.
            ++result.removedByColleagues;
        } else if (merge::writtenAlike(server[serverOf[b]], base[b])) {
            merged.push_back(local[i]);
        } else {
            merged.push_back(server[serverOf[b]]);
            ++result.preservedTeamItems;
        }
    }
    for (std::size_t i = 0; i < server.size(); ++i) {
        const Element& s = server[i];
        const long b = baseOfServer[i];
        bool take;
        if (b == kNone) {
            // A server element without a partner is new only if it matches nothing in the base.
            // With bothWays off, base [A], server [A] and local [] therefore merge to [].
            take = !blocked(s, base, match);
        } else {
            const long l = localOf[b];
            // When both sides changed the element, the local version is already in `merged` and
            // the server's may join it. One deleted locally stays out, even if the server changed
            // it.
            take = l != kNone && !merge::writtenAlike(local[l], base[b]) &&
                   !merge::writtenAlike(s, base[b]);
        }
        // `merged` also holds server elements accepted earlier in this loop, so they can block
        // later ones.
        if (take && !blocked(s, merged, blocks)) {
            merged.push_back(s);
            ++result.preservedTeamItems;
        }
    }
    return merged;
}

}  // namespace

MergeResult plainThreeWayMerge(const std::optional<std::string_view>& baseJson,
                               const std::optional<std::string_view>& serverJson,
                               const PageMap& localPagesMap) {
    const ReadDocument base = AnnotationsEnvelope::read(baseJson);
    const ReadDocument server = AnnotationsEnvelope::read(serverJson);
    // An element absent from a partly read document may not have been deleted, so both must be
    // whole before absence counts as deletion.
    return plainMergePageMaps(base.pages, server.pages, localPagesMap, base.whole && server.whole);
}

MergeResult plainMergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                               const PageMap& localPagesMap, bool bothWays) {
    std::set<std::int64_t> numbers;
    for (const auto& [n, page] : baseMap) numbers.insert(n);
    for (const auto& [n, page] : serverMap) numbers.insert(n);
    for (const auto& [n, page] : localPagesMap) numbers.insert(n);
    // Three empty maps still give a result with an empty page 1.
    if (numbers.empty()) numbers.insert(1);

    MergeResult result;
    for (const std::int64_t n : numbers) {
        const PageAnnotations empty;
        const PageAnnotations& b = baseMap.count(n) ? baseMap.at(n) : empty;
        const PageAnnotations& s = serverMap.count(n) ? serverMap.at(n) : empty;
        const PageAnnotations& l = localPagesMap.count(n) ? localPagesMap.at(n) : empty;
        PageAnnotations page;
        page.pins =
            plainKind(b.pins, s.pins, l.pins, merge::pinsMatch, merge::pinsMatch, bothWays, result);
        // Texts are paired by one rule and blocked by another, textsNear; the other kinds use the
        // same rule for both.
        page.texts = plainKind(b.texts, s.texts, l.texts, merge::textsMatch, merge::textsNear,
                               bothWays, result);
        page.shapes = plainKind(b.shapes, s.shapes, l.shapes, merge::shapesMatch,
                                merge::shapesMatch, bothWays, result);
        page.photos = plainKind(b.photos, s.photos, l.photos, merge::photosMatch,
                                merge::photosMatch, bothWays, result);
        result.merged[n] = page;
    }
    return result;
}

}  // namespace kestrin::testing
