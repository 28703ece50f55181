/*
 * Compares two scale regions for the merge in two ways: loosely by name and corners, and exactly
 * by the JSON text each one writes.
 */
#include "model/ScalesMerge.h"

#include "model/JsonWriter.h"
#include "model/MatchRules.h"
#include "model/UnicodeText.h"

namespace kestrin::merge {
namespace {

std::string written(const ScaleRegion& region) {
    JsonWriter out;
    region.writeJson(out);
    return out.take();
}

}  // namespace

bool regionsMatch(const ScaleRegion& s, const ScaleRegion& e) {
    return unicode::canonicallyEqual(s.name, e.name) &&
           within(s.x, s.y, e.x, e.y, kMatchDistance) &&
           within(s.x2, s.y2, e.x2, e.y2, kMatchDistance);
}

bool writtenAlike(const ScaleRegion& a, const ScaleRegion& b) {
    // Comparing the output covers each field writeJson emits, without a field list to maintain
    // here.
    return written(a) == written(b);
}

}  // namespace kestrin::merge
