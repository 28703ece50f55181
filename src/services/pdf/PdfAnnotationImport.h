// The annotations another program (or an export of ours) put into a PDF, read as markups:
// the export's table read backwards (squares, circles, lines, arrows and dimensions, polygons
// and polylines, ink, free texts, notes and stamps), every position mapped into page-image
// units through the page's visible box, rotation and user unit. An annotation of ours that no
// one moved comes back exactly as the markup it was written from (its /NM and the markup it
// keeps); any other takes what its standard keys say.
#pragma once

#include <QString>
#include <optional>
#include <set>
#include <utility>

#include "model/PageAnnotations.h"

namespace kestrin::services {

// An annotation by its place: 0-based page, index in the page's /Annots.
using AnnotationPlace = std::pair<int, int>;

struct ImportedAnnotations {
    PageMap pages;     // the markups, by page number
    int imported = 0;  // annotations that became markups
    int unknown = 0;   // markup annotations of other kinds, which stay in the blueprint
    std::set<AnnotationPlace> places;  // where the imported ones are
    // The first page's scale that a viewport or the page's measure gives, in page units per
    // metre.
    std::optional<double> scaleRatio;
    QString error;  // why the file could not be read; the rest is empty then
};

ImportedAnnotations importPdfAnnotations(const QString& path);

// Writes `path` again without the annotations at `places` (they became markups), through a
// save file; nothing, or the reason it failed.
QString removeImportedAnnotations(const QString& path, const std::set<AnnotationPlace>& places);

}  // namespace kestrin::services
