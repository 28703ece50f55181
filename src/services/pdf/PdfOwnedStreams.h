// Makes a copy of another qpdf document's objects stand on its own: qpdf copies the data of a
// foreign stream only as it writes, reading it from the document it came from, which must then
// stay open. Taking the data over lets that document close as soon as its objects are copied,
// so an export holds the markups of a few pages at a time, not of the whole drawing.
#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>

namespace kestrin::services {

// Gives every stream reachable from `root` its own data (as stored, with its filters), read
// now from wherever it lies. `owned` holds the objects already done (fonts and images that
// many copies share are read once) and gets those done here.
void ownStreamData(const QPDFObjectHandle& root, std::set<QPDFObjGen>& owned);

}  // namespace kestrin::services
