/*
 * Merges page by page and kind by kind, starting from the local elements and appending the server
 * elements that match nothing known. The JSON entry point parses both envelopes and hands over to
 * the page-map one, which runs plainKind on each kind with one counter shared by all pages.
 */
#include "PlainMerge.h"

#include <set>

#include "model/MatchRules.h"

namespace kestrin::testing {
namespace {

template <typename Element, typename MatchMerged, typename MatchBase>
std::vector<Element> plainKind(const std::vector<Element>& base, const std::vector<Element>& server,
                               const std::vector<Element>& local, MatchMerged matchMerged,
                               MatchBase matchBase, std::int64_t& count) {
    if (server.empty()) return local;
    std::vector<Element> merged = local;
    // A match in the base alone also drops the server element, so one deleted locally does not
    // come back. With base {A, B}, server {A, B, C} and local {A}, the result is {A, C} and count
    // grows by 1. Appended elements join the comparison, so a server duplicate of C is dropped
    // too.
    for (const Element& s : server) {
        bool found = false;
        for (const Element& e : merged) found = found || matchMerged(s, e);
        for (const Element& e : base) found = found || matchBase(s, e);
        if (found) continue;
        merged.push_back(s);
        ++count;
    }
    return merged;
}

}  // namespace

MergeResult plainThreeWayMerge(const std::optional<std::string_view>& baseJson,
                               const std::optional<std::string_view>& serverJson,
                               const PageMap& localPagesMap) {
    return plainMergePageMaps(AnnotationsEnvelope::parse(baseJson),
                              AnnotationsEnvelope::parse(serverJson), localPagesMap);
}

MergeResult plainMergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                               const PageMap& localPagesMap) {
    std::set<std::int64_t> numbers;
    for (const auto& [n, page] : baseMap) numbers.insert(n);
    for (const auto& [n, page] : serverMap) numbers.insert(n);
    for (const auto& [n, page] : localPagesMap) numbers.insert(n);
    // With no page on any side the result still holds an empty page 1.
    if (numbers.empty()) numbers.insert(1);

    MergeResult result;
    for (const std::int64_t n : numbers) {
        const PageAnnotations empty;
        const PageAnnotations& b = baseMap.count(n) ? baseMap.at(n) : empty;
        const PageAnnotations& s = serverMap.count(n) ? serverMap.at(n) : empty;
        const PageAnnotations& l = localPagesMap.count(n) ? localPagesMap.at(n) : empty;
        // A server page without elements leaves the local page as it is, whatever the base holds.
        if (s.pins.empty() && s.texts.empty() && s.shapes.empty() && s.photos.empty()) {
            result.merged[n] = l;
            continue;
        }
        auto& count = result.preservedTeamItems;
        PageAnnotations page;
        page.pins = plainKind(b.pins, s.pins, l.pins, merge::pinsMatch, merge::pinsMatch, count);
        // Texts alone use two rules: textsNear against the merged list, textsMatch against the
        // base.
        page.texts =
            plainKind(b.texts, s.texts, l.texts, merge::textsNear, merge::textsMatch, count);
        page.shapes =
            plainKind(b.shapes, s.shapes, l.shapes, merge::shapesMatch, merge::shapesMatch, count);
        page.photos =
            plainKind(b.photos, s.photos, l.photos, merge::photosMatch, merge::photosMatch, count);
        result.merged[n] = page;
    }
    return result;
}

}  // namespace kestrin::testing
