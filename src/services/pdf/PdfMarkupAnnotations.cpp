/*
 * Turns markups already drawn as pages of an appearance document into standard PDF annotations on
 * the pages of a target document. The drawn list is walked page by page: each page sets up a
 * mapping from page units to user space, each markup gets a form that paints it, the keys other
 * programs read and a private copy of its JSON, and the finished set is merged into the page's
 * /Annots. Names are hashed from a markup's kind and JSON, so writing the same markup again
 * replaces the earlier annotation instead of adding another. Values, forms and resource
 * dictionaries that many annotations have alike are kept in caches that live for one call.
 */
#include "services/pdf/PdfMarkupAnnotations.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <tuple>
#include <vector>

#include "editor/MarkupList.h"
#include "measuring/MeasureLabels.h"
#include "measuring/ScaleChoice.h"
#include "model/JsonWriter.h"
#include "model/ShapeKind.h"
#include "model/TextHash.h"
#include "render/HexColor.h"
#include "render/MarkupBoxes.h"
#include "render/MarkupMetrics.h"
#include "services/pdf/PdfMeasure.h"
#include "services/pdf/PdfOwnedStreams.h"
#include "services/pdf/PdfPages.h"

namespace kestrin::services {
namespace {

// Begins each /NM made here and is what isOurAnnotationName tests, so changing it would leave
// annotations in files written before unrecognised.
constexpr std::string_view kNamePrefix = "kestrin-";
// The Print bit of an annotation's /F; without it a viewer shows the annotation but leaves it out
// on paper.
constexpr int kPrintFlag = 4;

// `value` needs its leading slash, as in "/Border".
QPDFObjectHandle name(const char* value) {
    return QPDFObjectHandle::newName(value);
}

// Takes UTF-8 and lets qpdf choose the PDF text encoding, so labels and author names may hold any
// script.
QPDFObjectHandle text(std::string_view value) {
    return QPDFObjectHandle::newUnicodeString(std::string(value));
}

// Three decimals with trailing zeros trimmed: 12.34567 is written as 12.346 and 2.500 as 2.5.
QPDFObjectHandle real(double value) {
    return QPDFObjectHandle::newReal(value, 3, true);
}

// Works for any element with a writeJson. The result is both stored under /Element and hashed into
// /NM, so a change in what writeJson puts out also changes the names of markups that are otherwise
// the same.
std::string elementJson(const auto& element) {
    JsonWriter out;
    element.writeJson(out);
    return out.take();
}

std::string_view kindName(MarkupKind kind) {
    switch (kind) {
        case MarkupKind::shape:
            return "shape";
        case MarkupKind::text:
            return "text";
        case MarkupKind::pin:
            return "pin";
    }
    // Reached only by a value outside the enumerators.
    return "shape";
}

// "D:20270103052200Z"
std::string pdfDate(const QDateTime& time) {
    // An invalid time falls back to the present moment. The conversion to UTC comes before
    // formatting because the Z at the end promises it.
    const QDateTime utc = (time.isValid() ? time : QDateTime::currentDateTimeUtc()).toUTC();
    return "D:" + utc.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

QPDFObjectHandle colourArray(const render::Color& colour) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(real(colour.red));
    array.appendItem(real(colour.green));
    array.appendItem(real(colour.blue));
    return array;
}

// The markups panel's name for the author.
std::string author(std::optional<std::int64_t> userId, const AnnotationDetails& details) {
    // Without a user id the default author is used, and "User" when that is empty too, so /T is
    // never blank on this path.
    if (!userId) return details.defaultAuthor.empty() ? "User" : details.defaultAuthor;
    return editor::authorName(*userId, details.authors);
}

// From page units (the markups' space, y down) to the page's default user space.
class PageSpace {
public:
    // `height` is that of the appearance page in points, needed to flip y before the matrix
    // applies.
    PageSpace(QPDFMatrix matrix, double height) : matrix_(matrix), height_(height) {}

    // The form space of an appearance page: points, y up.
    double formY(double y) const { return height_ - y; }
    // Flips y first, then applies the placement, which may also turn the page. On a sheet 792
    // high, y = 100 becomes 692 before the matrix sees it.
    void map(double x, double y, double& ux, double& uy) const {
        matrix_.transform(x, formY(y), ux, uy);
    }
    // User units per page unit (the placement's scale).
    double scale() const {
        const auto m = matrix_.getAsMatrix();
        return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    }
    const QPDFMatrix& matrix() const { return matrix_; }

    // Gives the flat x, y, x, y list that /L, /Vertices and each stroke of /InkList expect.
    QPDFObjectHandle points(const std::vector<render::Point>& points) const {
        QPDFObjectHandle array = QPDFObjectHandle::newArray();
        for (const render::Point& point : points) {
            double ux = 0, uy = 0;
            map(point.x, point.y, ux, uy);
            array.appendItem(real(ux));
            array.appendItem(real(uy));
        }
        return array;
    }

private:
    QPDFMatrix matrix_;
    double height_;
};

// The corner points of `shape` (a triangle's corners, a polygon's or pen's points) turned by
// its rotation about the centre of its corner points, as the painter turns it.
std::vector<render::Point> turned(const ShapeAnnotation& shape, std::vector<render::Point> points) {
    // Written as a negated comparison so that a NaN rotation also leaves the points as they are.
    if (!(std::abs(shape.rotation) > render::kRotationEpsilon)) return points;
    const double cx = (shape.x + shape.x2) / 2, cy = (shape.y + shape.y2) / 2;
    const double radians = shape.rotation * M_PI / 180;
    const double cos = std::cos(radians), sin = std::sin(radians);
    for (render::Point& point : points) {
        const double dx = point.x - cx, dy = point.y - cy;
        // With y pointing down a positive angle turns clockwise on the page: about the centre (10,
        // 10), the point (20, 10) turned by 90 degrees lands on (10, 20), below the centre. This
        // has to run before PageSpace flips y, or the turn would go the other way.
        point = {cx + dx * cos - dy * sin, cy + dx * sin + dy * cos};
    }
    return points;
}

// A shape without points gives an empty list, which ends up as an empty array in the annotation.
std::vector<render::Point> pointsOf(const ShapeAnnotation& shape) {
    std::vector<render::Point> points;
    if (shape.points) {
        for (const Point2D& point : *shape.points) points.push_back({point.x, point.y});
    }
    return points;
}

// A border of `width` user units. Solid for now: a dashed or dotted line style of a shape
// becomes /S /D with its /D dash array here.
QPDFObjectHandle border(double width) {
    QPDFObjectHandle style = QPDFObjectHandle::newDictionary();
    style.replaceKey("/Type", name("/Border"));
    style.replaceKey("/W", real(width));
    style.replaceKey("/S", name("/S"));
    return style;
}

// The measure of the viewport a measurement at `scale` lies in; null when there is none.
QPDFObjectHandle measureOf(const std::map<std::int64_t, PageMeasures>& measures,
                           std::int64_t pageNumber, const measuring::ScaleChoice& scale) {
    // Null covers a page that has no measures at all. A region index past the end of the page's
    // list falls back to the measure of the whole page, so the caller still has to check what kind
    // of object it got.
    const auto found = measures.find(pageNumber);
    if (found == measures.end()) return QPDFObjectHandle::newNull();
    const PageMeasures& page = found->second;
    if (scale.region && *scale.region < page.regions.size()) return page.regions[*scale.region];
    return page.page;
}

// Still in page units; the caller multiplies by the space's scale before it goes into /BS.
double strokeWidth(const ShapeAnnotation& shape) {
    return std::max(shape.lineWidth, render::kMinShapeLineWidth);
}

// The subtype and the keys of its kind for a shape.
void describeShape(QPDFObjectHandle annotation, const ShapeAnnotation& shape,
                   const PageSpace& space, const measuring::MeasureScale& scale,
                   QPDFObjectHandle measure) {
    const std::optional<ShapeKind> kind = shapeKindOf(shape.type);
    if (!kind) return;  // never drawn, so never here
    const render::Color colour = render::parseHexColor(shape.color);
    // The fill has the same colour as the outline. Leaving /IC out is how an unfilled shape is
    // told apart from a filled one.
    const auto interior = [&] {
        if (shape.fill) annotation.replaceKey("/IC", colourArray(colour));
    };
    // Shared by line, arrow and ruler. The ends keep their order, which the arrow relies on for
    // its head.
    const auto line = [&](std::vector<render::Point> ends) {
        annotation.replaceKey("/Subtype", name("/Line"));
        annotation.replaceKey("/L", space.points(turned(shape, std::move(ends))));
    };
    annotation.replaceKey("/BS", border(strokeWidth(shape) * space.scale()));
    switch (*kind) {
        case ShapeKind::line:
            line({{shape.x, shape.y}, {shape.x2, shape.y2}});
            break;
        case ShapeKind::arrow: {
            line({{shape.x, shape.y}, {shape.x2, shape.y2}});
            // /LE names the endings in the order of the points in /L, so the head sits at (x2, y2)
            // and the start stays plain.
            QPDFObjectHandle endings = QPDFObjectHandle::newArray();
            endings.appendItem(name("/None"));
            endings.appendItem(name("/OpenArrow"));
            annotation.replaceKey("/LE", endings);
            annotation.replaceKey("/IT", name("/LineArrow"));
            break;
        }
        case ShapeKind::ruler: {
            line({{shape.x, shape.y}, {shape.x2, shape.y2}});
            annotation.replaceKey("/IT", name("/LineDimension"));
            annotation.replaceKey("/Cap", QPDFObjectHandle::newBool(true));
            // The length is taken from the unturned ends in page units, which is sound because
            // turning a line does not change its length; `scale` then converts it for the label.
            annotation.replaceKey("/Contents",
                                  text(measuring::lengthLabel(
                                      std::hypot(shape.x2 - shape.x, shape.y2 - shape.y), scale)));
            // measureOf may hand back null, and a /Measure that is no dictionary would mean
            // nothing to a reader.
            if (measure.isDictionary()) annotation.replaceKey("/Measure", measure);
            break;
        }
        // A square has no list of points: its extent is told by /Rect alone, so a rotation is not
        // spelled out in these keys. The same holds for the circle below.
        case ShapeKind::rect:
            annotation.replaceKey("/Subtype", name("/Square"));
            interior();
            break;
        case ShapeKind::circle:
            annotation.replaceKey("/Subtype", name("/Circle"));
            interior();
            break;
        // PDF has no triangle subtype, so it goes out as a polygon of its corners, found in the
        // unturned box and then turned.
        case ShapeKind::triangle: {
            const auto corners =
                render::triangleCorners(render::cornerBox(shape), shape.orientation);
            annotation.replaceKey("/Subtype", name("/Polygon"));
            annotation.replaceKey("/Vertices",
                                  space.points(turned(shape, {corners.begin(), corners.end()})));
            interior();
            break;
        }
        case ShapeKind::polygon:
            annotation.replaceKey("/Subtype", name("/Polygon"));
            annotation.replaceKey("/Vertices", space.points(turned(shape, pointsOf(shape))));
            interior();
            break;
        case ShapeKind::pen: {
            // The painter draws a pen stroke unturned.
            annotation.replaceKey("/Subtype", name("/Ink"));
            // /InkList is a list of strokes, each a list of coordinates, so even a single stroke
            // needs the outer array.
            QPDFObjectHandle strokes = QPDFObjectHandle::newArray();
            strokes.appendItem(space.points(pointsOf(shape)));
            annotation.replaceKey("/InkList", strokes);
            break;
        }
    }
}

// Escapes for both element text and quoted attributes. Each source character is looked at once, so
// the ampersands of the entities put in are not escaped again.
std::string xmlEscaped(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string hexOf(const render::Color& colour) {
    // Room for the hash sign, six digits and the closing zero, which is enough while each channel
    // lies between 0 and 1. As an example, (1, 0.5, 0) gives ff, 80 and 00, since 127.5 rounds up
    // to 128.
    char spelled[8];
    std::snprintf(spelled, sizeof spelled, "#%02x%02x%02x",
                  static_cast<int>(std::lround(colour.red * 255)),
                  static_cast<int>(std::lround(colour.green * 255)),
                  static_cast<int>(std::lround(colour.blue * 255)));
    return spelled;
}

// States the same look three times, because readers differ in which they use: /DA for the plain
// appearance string, /DS for the default style and /RC for the rich text. All three are built from
// one size and one colour so they agree.
void describeText(QPDFObjectHandle annotation, const TextAnnotation& label,
                  const PageSpace& space) {
    const render::Color colour = render::parseHexColor(label.color);
    // The minimum applies in page units, before scaling, so the size in points can end up smaller
    // than it on a page placed at a reduced scale.
    const double size =
        std::max(static_cast<double>(label.fontSize), render::kMinTextFontSize) * space.scale();
    // Spelt without the locale, which may write decimals with a comma.
    const auto spelled = [](double value) {
        std::string out;
        appendJsonNumber(out, std::round(value * 1000) / 1000);
        return out;
    };
    const std::string sizeText = spelled(size);
    const std::string da = "/Helv " + sizeText + " Tf " + spelled(colour.red) + " " +
                           spelled(colour.green) + " " + spelled(colour.blue) + " rg";
    annotation.replaceKey("/Subtype", name("/FreeText"));
    annotation.replaceKey("/Contents", text(label.text));
    annotation.replaceKey("/DA", QPDFObjectHandle::newString(da));
    const std::string hex = hexOf(colour);
    annotation.replaceKey("/DS", text("font: bold " + sizeText + "pt Helvetica; color:" + hex));
    annotation.replaceKey(
        "/RC", text("<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
                    "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" "
                    "xfa:APIVersion=\"Acrobat:11.0.0\" xfa:spec=\"2.0.2\" style=\"font-size:" +
                    sizeText + "pt;font-weight:bold;color:" + hex + "\"><p>" +
                    xmlEscaped(label.text) + "</p></body>"));
    // A bordered label gets at least one page unit of frame. A label without a border still gets
    // an explicit 0, since readers take a missing border style to mean a width of 1.
    const double frame = label.hasBorder ? std::max(label.borderWidth, 1.0) * space.scale() : 0.0;
    annotation.replaceKey("/BS", border(frame));
}

// A stamp is shown by its appearance, so only its type and base type are told in words. The zero
// border keeps readers from assuming a frame.
void describePin(QPDFObjectHandle annotation, const PinAnnotation& pin) {
    annotation.replaceKey("/Subtype", name("/Stamp"));
    annotation.replaceKey("/Contents", text(pin.type));
    annotation.replaceKey("/Subj", text(pin.baseType));
    annotation.replaceKey("/BS", border(0));
}

// Values many annotations have alike, made once: each annotation holds the same direct
// object, which the writer spells out in each, so a set of tens of thousands of markups does
// not hold as many copies in memory.
class SharedValues {
public:
    explicit SharedValues(const std::string& date)
        : date(QPDFObjectHandle::newString(date)),
          printFlag(QPDFObjectHandle::newInteger(kPrintFlag)),
          annotType(name("/Annot")) {}

    QPDFObjectHandle author(std::optional<std::int64_t> userId, const AnnotationDetails& details) {
        // Keyed by user id alone, so every call has to pass the same `details`. A markup without a
        // user has its own entry under the empty optional.
        auto [found, fresh] = authors_.try_emplace(userId);
        // The qualification is needed because this member hides the free function of the same
        // name.
        if (fresh) found->second = text(services::author(userId, details));
        return found->second;
    }
    QPDFObjectHandle colour(const std::string& hex) {
        // Keyed by spelling, so two spellings of one colour merely get two equal arrays.
        auto [found, fresh] = colours_.try_emplace(hex);
        if (fresh) found->second = colourArray(render::parseHexColor(hex));
        return found->second;
    }

    QPDFObjectHandle kind(MarkupKind kind) {
        auto [found, fresh] = kinds_.try_emplace(kind);
        if (fresh) found->second = QPDFObjectHandle::newName("/" + std::string(kindName(kind)));
        return found->second;
    }
    // The appearance dictionary of the markups drawn by `form` (an indirect object).
    QPDFObjectHandle appearance(const QPDFObjectHandle& form) {
        // The key is the object number, which is why the form has to be indirect: direct objects
        // all report the same number and would fall into one entry.
        auto [found, fresh] = appearances_.try_emplace(form.getObjGen());
        if (fresh) {
            found->second = QPDFObjectHandle::newDictionary();
            found->second.replaceKey("/N", form);
        }
        return found->second;
    }

    const QPDFObjectHandle date;
    const QPDFObjectHandle printFlag;
    const QPDFObjectHandle annotType;

private:
    std::map<std::optional<std::int64_t>, QPDFObjectHandle> authors_;
    std::map<std::string, QPDFObjectHandle> colours_;
    std::map<MarkupKind, QPDFObjectHandle> kinds_;
    std::map<QPDFObjGen, QPDFObjectHandle> appearances_;
};

// The rectangle around `box` (page units) in user space.
QPDFObjectHandle::Rectangle userRect(const render::Rect& box, const PageSpace& space) {
    double xs[4], ys[4];
    space.map(box.x, box.y, xs[0], ys[0]);
    space.map(box.x + box.width, box.y, xs[1], ys[1]);
    space.map(box.x, box.y + box.height, xs[2], ys[2]);
    space.map(box.x + box.width, box.y + box.height, xs[3], ys[3]);
    return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
            *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)};
}

QPDFObjectHandle rectArray(const QPDFObjectHandle::Rectangle& rect) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double value : {rect.llx, rect.lly, rect.urx, rect.ury})
        array.appendItem(real(value));
    return array;
}

// Names given so far on one page, to number identical markups.
class PageNames {
public:
    std::string next(MarkupKind kind, const std::string& json) {
        // The kind is part of the key, in the same form that markupAnnotationName hashes, so a
        // text and a pin with equal JSON are counted apart.
        std::string key = std::string(kindName(kind)) + '\n' + json;
        const int occurrence = ++seen_[key];
        return markupAnnotationName(kind, json, occurrence);
    }

private:
    std::map<std::string, int> seen_;
};

}  // namespace

// The name depends on nothing but kind, JSON and occurrence, which lets a later export find the
// annotation it wrote before. The first of several identical markups has no suffix, the second
// ends in "-2" and the third in "-3".
std::string markupAnnotationName(MarkupKind kind, std::string_view elementJson, int occurrence) {
    std::string key(kindName(kind));
    key += '\n';
    key += elementJson;
    char hash[24];
    // Padded with zeros to 16 digits, so the names have one length before any suffix.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stableHash(key)));
    std::string spelled = std::string(kNamePrefix) + hash;
    if (occurrence > 1) spelled += "-" + std::to_string(occurrence);
    return spelled;
}

bool isOurAnnotationName(std::string_view name) {
    return name.substr(0, kNamePrefix.size()) == kNamePrefix;
}

// Returns an empty string on success, otherwise the reason. An error can come after some pages
// already had their /Annots replaced, so `base` is to be taken as partly changed then.
// `drawn.markups` must hold the markups of one page next to each other, because names and pending
// annotations are reset whenever the page number changes.
QString addMarkupAnnotations(QPDF& base, QPDF* appearances, const MarkupAppearancePages& drawn,
                             const PageMap& pages,
                             const std::map<int, QPDFObjectHandle>& layerGroups,
                             const std::map<std::int64_t, PageMeasures>& measures,
                             const AnnotationDetails& details) {
    try {
        std::vector<QPDFPageObjectHelper> basePages = QPDFPageDocumentHelper(base).getAllPages();
        // Tested before the appearances, so a document without markups needs no appearance
        // document.
        if (drawn.markups.empty()) return {};
        if (!appearances) return QStringLiteral("no markup appearances to place");
        std::vector<QPDFPageObjectHelper> appearancePages =
            QPDFPageDocumentHelper(*appearances).getAllPages();
        SharedValues shared(pdfDate(details.time));

        // Page by page (the drawn markups come page by page), the annotations to add.
        std::int64_t current = 0;
        // Empty until the first markup gives a page; replaced at each change of page.
        std::optional<PageSpace> space;
        PageNames names;
        std::vector<QPDFObjectHandle> added;
        std::set<std::string> addedNames;
        std::map<std::string, QPDFObjectHandle> sharedResources;
        std::set<QPDFObjGen> owned;
        // Keyed by appearance page and the four linear terms of the placement. The offsets are
        // left out because a viewer fits the transformed /BBox into /Rect, which cancels any
        // shift.
        std::map<std::tuple<int, double, double, double, double>, QPDFObjectHandle> forms;
        // Merges the pending annotations into the page numbered `current` and clears the state
        // kept per page. Zero means no page has been started.
        const auto finishPage = [&] {
            if (current == 0) return;
            QPDFObjectHandle page =
                basePages.at(static_cast<std::size_t>(current - 1)).getObjectHandle();
            // A new array is built rather than the old one edited, since an indirect /Annots could
            // be referred to from elsewhere.
            QPDFObjectHandle annots = QPDFObjectHandle::newArray();
            QPDFObjectHandle old = page.getKey("/Annots");
            if (old.isArray()) {
                for (QPDFObjectHandle annotation : old.aitems()) {
                    QPDFObjectHandle nm = annotation.isDictionary() ? annotation.getKey("/NM")
                                                                    : QPDFObjectHandle::newNull();
                    // Drops an earlier copy of a markup that is being written now. Everything else
                    // stays in its order, including entries without a name or that are no
                    // dictionaries.
                    if (nm.isString() && addedNames.count(nm.getUTF8Value())) continue;
                    annots.appendItem(annotation);
                }
            }
            // Added last, so they are painted above the annotations that were there.
            for (const QPDFObjectHandle& annotation : added) annots.appendItem(annotation);
            page.replaceKey("/Annots", annots);
            added.clear();
            addedNames.clear();
            names = PageNames{};
        };
        for (const DrawnMarkup& markup : drawn.markups) {
            // A markup whose page does not exist in `base` is skipped before it can touch the
            // state of the page in progress.
            if (markup.pageNumber < 1 ||
                static_cast<std::size_t>(markup.pageNumber) > basePages.size()) {
                continue;
            }
            QPDFPageObjectHelper& page = basePages[static_cast<std::size_t>(markup.pageNumber - 1)];
            // An index outside the appearance document, a negative one included, throws here and
            // is reported as the returned error.
            QPDFPageObjectHelper appearancePage =
                appearancePages.at(static_cast<std::size_t>(markup.appearancePage));
            if (markup.pageNumber != current) {
                // Has to come before `current` moves on, as it writes to the page that `current`
                // names.
                finishPage();
                current = markup.pageNumber;
                // The appearance pages of a page are its page image's size: placed as the
                // flattened layers are.
                QPDFObjectHandle sheetForm = appearancePage.getFormXObjectForPage(false);
                const QPDFObjectHandle::Rectangle sheet =
                    sheetForm.getDict().getKey("/BBox").getArrayAsRectangle();
                // The placement undoes the page's own rotation and user unit and may shrink or
                // enlarge the sheet to fit the visible box, so markup positions follow what a
                // reader sees.
                space.emplace(page.getMatrixForFormXObjectPlacement(sheetForm, visibleBox(page),
                                                                    true, true, true),
                              sheet.ury - sheet.lly);
            }
            // One form per drawing and way of placing it: markups that look alike share it,
            // each annotation's /Rect placing it where that markup is.
            const QPDFObjectHandle::Matrix placing = space->matrix().getAsMatrix();
            const auto formKey =
                std::make_tuple(markup.appearancePage, placing.a, placing.b, placing.c, placing.d);
            auto [cached, fresh] = forms.try_emplace(formKey);
            if (fresh) {
                QPDFObjectHandle form =
                    base.copyForeignObject(appearancePage.getFormXObjectForPage(false));
                // The appearances' document may close once the annotations are made.
                ownStreamData(form, owned);
                QPDFObjectHandle formDict = form.getDict();
                // Markups drawn alike (the same fonts, colour spaces and states) share one
                // resource dictionary.
                QPDFObjectHandle resources = formDict.getKey("/Resources");
                if (resources.isDictionary() && !resources.isIndirect()) {
                    // Equal spelling means equal resources here, because references are spelled as
                    // object numbers of the one document `base`. The first dictionary seen becomes
                    // an indirect object and later equal ones point to it.
                    const std::string spelled = resources.unparseResolved();
                    auto [shared, unseen] = sharedResources.try_emplace(spelled);
                    if (unseen) shared->second = base.makeIndirectObject(resources);
                    formDict.replaceKey("/Resources", shared->second);
                }
                const render::Rect& drawnBox = markup.appearanceBounds;
                // Narrows the form from the whole sheet to the drawn box. The y edges trade places
                // in the flip: on a sheet 100 high, a box at y = 10 with height 20 runs from 70 to
                // 90.
                formDict.replaceKey("/BBox",
                                    QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                        drawnBox.x, space->formY(drawnBox.y + drawnBox.height),
                                        drawnBox.x + drawnBox.width, space->formY(drawnBox.y))));
                // Carries the offsets of the first markup that used the form; the others are put
                // in place by their own /Rect.
                formDict.replaceKey("/Matrix", QPDFObjectHandle::newArray(placing));
                cached->second = form;
            }
            QPDFObjectHandle form = cached->second;
            const render::Rect& box = markup.bounds;

            const PageAnnotations& markups = pages.at(markup.pageNumber);
            QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
            annotation.replaceKey("/Type", shared.annotType);
            const QPDFObjectHandle::Rectangle rect = userRect(box, *space);
            std::string json;
            std::string colour;
            std::optional<std::int64_t> userId;
            switch (markup.kind) {
                case MarkupKind::shape: {
                    const ShapeAnnotation& shape = markups.shapes.at(markup.index);
                    // The scale the canvas reads the shape at, and that viewport's measure.
                    const measuring::ScaleChoice scale =
                        measuring::scaleOfShape(markups.scales, details.drawingRatio, shape);
                    describeShape(annotation, shape, *space, scale.scale,
                                  measureOf(measures, markup.pageNumber, scale));
                    json = elementJson(shape);
                    colour = shape.color;
                    userId = shape.userId;
                    break;
                }
                case MarkupKind::text: {
                    const TextAnnotation& label = markups.texts.at(markup.index);
                    describeText(annotation, label, *space);
                    json = elementJson(label);
                    colour = label.color;
                    userId = label.userId;
                    break;
                }
                case MarkupKind::pin: {
                    const PinAnnotation& pin = markups.pins.at(markup.index);
                    describePin(annotation, pin);
                    json = elementJson(pin);
                    colour = pin.color;
                    userId = pin.userId;
                    break;
                }
            }
            // Must follow the switch, which fills in the JSON the name is hashed from.
            const std::string nm = names.next(markup.kind, json);
            // One array goes into both /Rect and the private data. Another program that moves the
            // annotation rewrites the outer one, so a difference between the two tells that it was
            // moved.
            const QPDFObjectHandle rectangle = rectArray(rect);
            annotation.replaceKey("/Rect", rectangle);
            annotation.replaceKey("/NM", text(nm));
            annotation.replaceKey("/T", shared.author(userId, details));
            annotation.replaceKey("/M", shared.date);
            annotation.replaceKey("/C", shared.colour(colour));
            annotation.replaceKey("/F", shared.printFlag);
            annotation.replaceKey("/P", page.getObjectHandle());
            const auto group = layerGroups.find(static_cast<int>(markup.layer));
            // A markup whose layer has no group gets no /OC and so does not depend on any layer
            // being switched on.
            if (group != layerGroups.end()) annotation.replaceKey("/OC", group->second);
            annotation.replaceKey("/AP", shared.appearance(form));
            QPDFObjectHandle data = QPDFObjectHandle::newDictionary();
            data.replaceKey("/Kind", shared.kind(markup.kind));
            data.replaceKey("/Element", text(json));
            data.replaceKey("/Rect", rectangle);
            annotation.replaceKey(kMarkupDataKey, data);
            // Made indirect so that /Annots holds references, the usual form, and not whole
            // dictionaries.
            added.push_back(base.makeIndirectObject(annotation));
            addedNames.insert(nm);
        }
        // The loop finishes a page only when the next one begins, so the last page is still
        // pending here.
        finishPage();
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

}  // namespace kestrin::services
