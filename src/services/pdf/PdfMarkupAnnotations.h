// The markups of a drawing as standard PDF annotations on the pages of a qpdf document, so
// other PDF programs can select, answer, move, count and filter them: rectangles as /Square,
// circles as /Circle, lines, arrows and rulers as /Line, triangles and polygons as /Polygon,
// pen strokes as /Ink, texts as /FreeText and pins as /Stamp. Each has the appearance the one
// markup painter drew (services/MarkupAppearancePdf), prints (the Print flag), lies in its
// layer's optional content group, and carries a name (/NM) that stays the same for the same
// markup in every export, its author, the export time, its colour and its line width.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <qpdf/QPDFObjectHandle.hh>

#include "model/PageAnnotations.h"
#include "services/pdf/MarkupAppearancePdf.h"
#include "services/pdf/PdfMeasure.h"

class QPDF;

namespace kestrin::services {

struct AnnotationDetails {
    // The team's names by user id; a markup by someone not listed is by "User N", one without
    // a user id by `defaultAuthor` ("User" when that is empty).
    std::map<std::int64_t, std::string> authors;
    std::string defaultAuthor;
    QDateTime time;  // the export's time, as every annotation's /M
    // The drawing's scale in page units per metre (none when not calibrated): rulers read at
    // the scale their first point takes on their page (measuring/ScaleChoice), this one where
    // the page has none of its own.
    std::optional<double> drawingRatio;
};

// The /NM of a markup: "kestrin-" and a fingerprint of the markup as the document writes it,
// with "-2", "-3", … for the second and later of identical markups on a page.
std::string markupAnnotationName(MarkupKind kind, std::string_view elementJson, int occurrence);
// Whether an annotation name is one of ours.
bool isOurAnnotationName(std::string_view name);

// The private key an annotation of ours keeps the markup in: a dictionary of /Kind (shape,
// text or pin), /Element (the markup as the annotation document writes it) and /Rect (the
// rectangle written with it, so an annotation another program moved is told apart).
inline constexpr const char* kMarkupDataKey = "/KdMarkup";

// Adds an annotation for each drawn markup of `drawn` (whose appearances are the pages of
// `appearances`) to `base`'s pages, in layer `layerGroups` (by layer index), after the pages'
// own annotations; an annotation of an earlier export with the same name as one written is
// replaced. The annotations hold their own copies of the appearances, so `appearances` may
// close as soon as this returns. Rulers carry the measure of the viewport they measure in
// (`measures`, by page number, services/PdfMeasure's addScaleViewports). Nothing, or the reason it
// failed.
QString addMarkupAnnotations(QPDF& base, QPDF* appearances, const MarkupAppearancePages& drawn,
                             const PageMap& pages,
                             const std::map<int, QPDFObjectHandle>& layerGroups,
                             const std::map<std::int64_t, PageMeasures>& measures,
                             const AnnotationDetails& details);

}  // namespace kestrin::services
