// How the three-way merge (model/AnnotationsMerge) treats a page's scales: its regions like
// markups (matched by name and corners, so a colleague's region comes in, a colleague's
// deletion of one the engineer left alone sticks, and the engineer's own change wins), and
// its own scale and units like one markup each: the engineer's change wins, else the
// colleague's.
#pragma once

#include "model/PageScales.h"

namespace kestrin::merge {

// Same name (canonically) and both corners within kMatchDistance.
bool regionsMatch(const ScaleRegion& s, const ScaleRegion& e);
// Every field spelt alike in the document.
bool writtenAlike(const ScaleRegion& a, const ScaleRegion& b);

// The merged value of a page's own scale or units. With colleagues' changes applied: the
// local value when it differs from the base, else the server's. Without (a base or server
// document that was not read whole): the local value, or the server's where the local one
// is absent.
template <typename Value>
Value mergedSetting(const Value& base, const Value& server, const Value& local, bool applied) {
    if (applied) return local != base ? local : server;
    return local ? local : server;
}

}  // namespace kestrin::merge
