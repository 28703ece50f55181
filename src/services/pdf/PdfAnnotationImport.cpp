/*
 * Reads the annotations of a PDF's pages as markups in page units, and can take the imported ones
 * out of the file again. A UserToPage is set up for each page with annotations; each annotation is
 * tried first as one this program wrote, whose stored element is read back, and otherwise
 * converted by its subtype. The places noted on import, page index and position in /Annots, are
 * what the removal works from, so it needs the file with those arrays unchanged. Exceptions
 * derived from std::exception end either call with an error text.
 */
#include "services/pdf/PdfAnnotationImport.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string_view>

#include "model/JsonFields.h"
#include "services/WholeWrite.h"
#include "services/pdf/PdfMarkupAnnotations.h"
#include "services/pdf/PdfMeasure.h"
#include "services/pdf/PdfOutput.h"
#include "services/pdf/PdfPages.h"
#include "services/pdf/PdfProtection.h"

namespace kestrin::services {
namespace {

// The annotations that are no markups: links, form fields, pop-up notes' windows, and the
// kinds that are the page's own furniture or media.
bool isMarkupSubtype(std::string_view subtype) {
    // A subtype that is not listed counts as a markup, so an unfamiliar kind is tried and then
    // counted as unknown instead of being passed over in silence.
    for (const std::string_view other :
         {"/Link", "/Widget", "/Popup", "/PrinterMark", "/TrapNet", "/Watermark", "/3D",
          "/RichMedia", "/Screen", "/Movie", "/Sound", "/Projection"}) {
        if (subtype == other) return false;
    }
    return true;
}

// From a page's default user space to its page units (y down from the visible box's top).
class UserToPage {
public:
    // Inverts the placement matrix, which leads from the page image's space to user space. With a
    // matrix of 0.5, 0, 0, 0.5, 0, 0 and a height of 1684, det is 0.25 and a_ and d_ become 2, so
    // the user point (100, 800) maps to (200, 1684 − 1600), that is (200, 84).
    UserToPage(const QPDFMatrix& toUser, double height) : height_(height) {
        const QPDFObjectHandle::Matrix m = toUser.getAsMatrix();
        const double det = m.a * m.d - m.b * m.c;
        // A matrix that flattens the page to a line has no inverse. The members then keep their
        // starting values, so valid() has to be asked before map() is used.
        valid_ = std::isfinite(det) && std::abs(det) > 1e-12;
        if (!valid_) return;
        a_ = m.d / det;
        b_ = -m.b / det;
        c_ = -m.c / det;
        d_ = m.a / det;
        // The offset is undone too: it goes through the inverted linear part with its sign turned.
        e_ = -(a_ * m.e + c_ * m.f);
        f_ = -(b_ * m.e + d_ * m.f);
        // The determinant is a ratio of areas, so its root is the one factor for lengths such as
        // line widths. Turning or mirroring the page does not change it.
        scale_ = 1 / std::sqrt(std::abs(det));
    }
    bool valid() const { return valid_; }
    Point2D map(double ux, double uy) const {
        const double fx = a_ * ux + c_ * uy + e_, fy = b_ * ux + d_ * uy + f_;
        // The form's y runs up from its bottom edge, page units run down from the top.
        return {fx, height_ - fy};
    }
    // Page units per user unit.
    double scale() const { return scale_; }

private:
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
    double scale_ = 1;
    double height_;
    bool valid_ = false;
};

double number(QPDFObjectHandle value, double fallback) {
    return value.isNumber() ? value.getNumericValue() : fallback;
}

// All or nothing: one item that is not a number empties the list, so [1 2 /X 4] gives no values
// and not three shifted ones. Callers check the size to tell a usable array.
std::vector<double> numbers(QPDFObjectHandle array) {
    std::vector<double> values;
    if (!array.isArray()) return values;
    for (QPDFObjectHandle item : array.aitems()) {
        if (!item.isNumber()) return {};
        values.push_back(item.getNumericValue());
    }
    return values;
}

// Components run from 0 to 1. Values outside are clamped, and a NaN or an infinity counts as 0, so
// each channel fills two digits and the text fits the buffer with its end mark. 0.5 gives 127.5,
// rounded to 128, spelt 80.
std::string hexColour(double r, double g, double b) {
    const auto channel = [](double v) {
        return static_cast<int>(
            std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255));
    };
    char spelled[8];
    std::snprintf(spelled, sizeof spelled, "#%02x%02x%02x", channel(r), channel(g), channel(b));
    return spelled;
}

// A colour array of 1 (grey), 3 (RGB) or 4 (CMYK) components; none for an empty or odd one.
std::optional<std::string> colourOf(const QPDFObjectHandle& array) {
    const std::vector<double> c = numbers(array);
    switch (c.size()) {
        case 1:
            return hexColour(c[0], c[0], c[0]);
        case 3:
            return hexColour(c[0], c[1], c[2]);
        case 4:
            // Each ink is darkened by the black: 0 0 0 0.5 leaves 0.5 in all three channels,
            // #808080, and full cyan without black gives #00ffff.
            return hexColour((1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]),
                             (1 - c[2]) * (1 - c[3]));
        default:
            return std::nullopt;
    }
}

// A missing value and one of another type both read as empty text, so callers need no check of
// their own.
std::string textOf(QPDFObjectHandle value) {
    return value.isString() ? value.getUTF8Value() : std::string();
}

// The border width in user units: /BS /W, else /Border's third number, else 1.
double borderWidth(QPDFObjectHandle annotation) {
    QPDFObjectHandle style = annotation.getKey("/BS");
    if (style.isDictionary() && style.getKey("/W").isNumber()) {
        return style.getKey("/W").getNumericValue();
    }
    const std::vector<double> border = numbers(annotation.getKey("/Border"));
    if (border.size() >= 3) return border[2];
    return 1;
}

// "User 7" is user 7.
std::optional<std::int64_t> userIdOf(QPDFObjectHandle annotation) {
    const std::string author = textOf(annotation.getKey("/T"));
    if (author.rfind("User ", 0) != 0) return std::nullopt;
    std::int64_t id = 0;
    const std::string digits = author.substr(5);
    // Eighteen digits fit into 64 bits, so stoll cannot overflow. The check for digits comes first
    // because stoll alone would take a sign or leading blanks and stop quietly at a letter; "User
    // 7b" gives no id.
    if (digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    id = std::stoll(digits);
    return id;
}

// The markup an annotation of ours was written from, when no one moved it since.
bool takeOurOwn(QPDFObjectHandle annotation, PageAnnotations& page) {
    // Takes the stored element only if the name is ours, the data dictionary is there and /Rect
    // still matches the copy kept in that dictionary. When one of these fails the caller falls
    // back to takeForeign, which reads the annotation from where it now stands.
    const std::string nm = textOf(annotation.getKey("/NM"));
    if (!isOurAnnotationName(nm)) return false;
    QPDFObjectHandle data = annotation.getKey(kMarkupDataKey);
    if (!data.isDictionary()) return false;
    const std::vector<double> written = numbers(data.getKey("/Rect"));
    const std::vector<double> now = numbers(annotation.getKey("/Rect"));
    if (written.size() != 4 || now.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        // Allows for numbers rounded when a file is saved again: 100.004 still counts as 100,
        // while a side that differs by more than a hundredth of a unit counts as moved.
        if (std::abs(written[i] - now[i]) > 0.01) return false;
    }
    const std::optional<Json> element = parseJsonText(textOf(data.getKey("/Element")));
    if (!element) return false;
    QPDFObjectHandle kind = data.getKey("/Kind");
    // The element is added as it was stored, with no conversion through UserToPage. One that
    // fromJson refuses falls through to false, and nothing has been added to the page by then.
    if (kind.isNameAndEquals("/shape")) {
        if (auto shape = ShapeAnnotation::fromJson(*element)) {
            page.shapes.push_back(*shape);
            return true;
        }
    } else if (kind.isNameAndEquals("/text")) {
        if (auto text = TextAnnotation::fromJson(*element)) {
            page.texts.push_back(*text);
            return true;
        }
    } else if (kind.isNameAndEquals("/pin")) {
        if (auto pin = PinAnnotation::fromJson(*element)) {
            page.pins.push_back(*pin);
            return true;
        }
    }
    return false;
}

// The font size of a /DA string ("/Helv 12 Tf 1 0 0 rg"), and its fill colour.
struct Appearance {
    std::optional<double> fontSize;
    std::optional<std::string> colour;
};

// Operands stand before their operator, so each operator found looks back. In "/Helv 12 Tf 1 0 0
// rg" Tf is token 2 and takes 12 from token 1, and rg is token 6 and takes tokens 3 to 5, which
// gives #ff0000. When an operator comes twice, the later one wins.
Appearance appearanceOf(const std::string& da) {
    std::istringstream in(da);
    in.imbue(std::locale::classic());
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    Appearance found;
    const auto value = [&](std::size_t i) {
        double v = 0;
        std::istringstream s(tokens[i]);
        // The classic locale reads "0.5" with a point whatever language the program is set to. A
        // token that is not a number reads as 0.
        s.imbue(std::locale::classic());
        s >> v;
        return v;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "Tf" && i >= 1) found.fontSize = value(i - 1);
        if (tokens[i] == "rg" && i >= 3) {
            found.colour = hexColour(value(i - 3), value(i - 2), value(i - 1));
        }
        if (tokens[i] == "g" && i >= 1) {
            found.colour = hexColour(value(i - 1), value(i - 1), value(i - 1));
        }
    }
    return found;
}

// The four corners of /Rect in page units, as the smallest upright box around them.
struct PageBox {
    double left, top, right, bottom;
};

PageBox pageBoxOf(const std::vector<double>& rect, const UserToPage& space) {
    // Starts inside out, so the first corner sets all four sides. All corners are mapped because
    // on a turned page the lower left one in user space can become another corner of the box; this
    // also makes the order of the numbers in /Rect irrelevant.
    PageBox box{1e300, 1e300, -1e300, -1e300};
    for (const auto& [ux, uy] : {std::pair{rect[0], rect[1]}, std::pair{rect[2], rect[1]},
                                 std::pair{rect[0], rect[3]}, std::pair{rect[2], rect[3]}}) {
        const Point2D p = space.map(ux, uy);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

std::vector<Point2D> pointsOf(const std::vector<double>& flat, const UserToPage& space) {
    std::vector<Point2D> points;
    // A last coordinate without a partner is dropped: five numbers give two points.
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
        points.push_back(space.map(flat[i], flat[i + 1]));
    }
    return points;
}

// Reads one annotation of another program as markups onto `page`; false when its kind (or
// its content) gives none.
bool takeForeign(QPDFObjectHandle annotation, std::string_view subtype, const UserToPage& space,
                 PageAnnotations& page) {
    const std::vector<double> rect = numbers(annotation.getKey("/Rect"));
    if (rect.size() != 4) return false;
    // A missing or odd /C does not refuse the annotation; it comes in red.
    const std::string colour = colourOf(annotation.getKey("/C")).value_or("#ff3b30");
    const std::optional<std::int64_t> userId = userIdOf(annotation);
    const double width = std::max(borderWidth(annotation), 0.0);
    // Sets what the shapes below have in common. The width is turned into page units here, so 1.5
    // user units at a scale of 2 become 3. Of the interior colour /IC only its presence is used,
    // as filled or not.
    const auto newShape = [&](const char* type) {
        ShapeAnnotation shape;
        shape.type = type;
        shape.color = colour;
        shape.fill = colourOf(annotation.getKey("/IC")).has_value();
        shape.lineWidth = width * space.scale();
        shape.userId = userId;
        return shape;
    };
    if (subtype == "/Square" || subtype == "/Circle") {
        std::vector<double> inner = rect;
        const std::vector<double> rd = numbers(annotation.getKey("/RD"));
        const double half = width / 2;
        // /Rect encloses the stroke as well, while the shape wants the outline in the stroke's
        // middle. /RD gives the insets as left, top, right, bottom; without it half the line width
        // is taken on each side. A /Rect of 10 10 110 60 with a width of 2 becomes 11 11 109 59.
        const std::vector<double> inset =
            rd.size() == 4 ? rd : std::vector<double>{half, half, half, half};
        inner = {rect[0] + inset[0], rect[1] + inset[3], rect[2] - inset[2], rect[3] - inset[1]};
        const PageBox box = pageBoxOf(inner, space);
        ShapeAnnotation shape = newShape(subtype == "/Square" ? "rect" : "circle");
        shape.x = box.left;
        shape.y = box.top;
        shape.x2 = box.right;
        shape.y2 = box.bottom;
        page.shapes.push_back(shape);
        return true;
    }
    if (subtype == "/Line") {
        const std::vector<double> ends = numbers(annotation.getKey("/L"));
        if (ends.size() != 4) return false;
        Point2D start = space.map(ends[0], ends[1]), end = space.map(ends[2], ends[3]);
        QPDFObjectHandle endings = annotation.getKey("/LE");
        // Names the endings that are not arrowheads; what remains, such as /OpenArrow and
        // /ClosedArrow, makes the line an arrow.
        const auto isHead = [](QPDFObjectHandle ending) {
            return ending.isName() && !ending.isNameAndEquals("/None") &&
                   !ending.isNameAndEquals("/Butt") && !ending.isNameAndEquals("/Square") &&
                   !ending.isNameAndEquals("/Circle") && !ending.isNameAndEquals("/Diamond") &&
                   !ending.isNameAndEquals("/Slash");
        };
        const bool headAtStart =
            endings.isArray() && endings.getArrayNItems() == 2 && isHead(endings.getArrayItem(0));
        const bool headAtEnd =
            endings.isArray() && endings.getArrayNItems() == 2 && isHead(endings.getArrayItem(1));
        // Being a dimension goes before the endings, because dimension lines often carry heads at
        // both ends and would otherwise come in as arrows.
        const bool dimension = annotation.getKey("/IT").isNameAndEquals("/LineDimension") ||
                               annotation.getKey("/Measure").isDictionary();
        ShapeAnnotation shape = newShape(dimension                  ? "ruler"
                                         : headAtStart || headAtEnd ? "arrow"
                                                                    : "line");
        shape.fill = false;
        // Makes the headed end the second point: a line from A to B with its head at A is stored
        // from B to A. With heads at both ends the order stays.
        if (!dimension && headAtStart && !headAtEnd) std::swap(start, end);
        shape.x = start.x;
        shape.y = start.y;
        shape.x2 = end.x;
        shape.y2 = end.y;
        page.shapes.push_back(shape);
        return true;
    }
    if (subtype == "/Polygon" || subtype == "/PolyLine") {
        const std::vector<Point2D> points =
            pointsOf(numbers(annotation.getKey("/Vertices")), space);
        // One point alone draws no line, so the annotation is left to count as unknown.
        if (points.size() < 2) return false;
        ShapeAnnotation shape = newShape(subtype == "/Polygon" ? "polygon" : "pen");
        if (subtype == "/PolyLine") shape.fill = false;
        shape.points = points;
        shape.x = points.front().x;
        shape.y = points.front().y;
        shape.x2 = points.back().x;
        shape.y2 = points.back().y;
        page.shapes.push_back(shape);
        return true;
    }
    if (subtype == "/Ink") {
        QPDFObjectHandle strokes = annotation.getKey("/InkList");
        if (!strokes.isArray()) return false;
        bool any = false;
        // Each stroke becomes a pen shape of its own, so an annotation with three strokes adds
        // three shapes but counts as one import. Strokes without usable points are skipped, and if
        // none is left the annotation is refused.
        for (const QPDFObjectHandle& stroke : strokes.aitems()) {
            const std::vector<Point2D> points = pointsOf(numbers(stroke), space);
            if (points.empty()) continue;
            ShapeAnnotation shape = newShape("pen");
            shape.fill = false;
            shape.points = points;
            shape.x = points.front().x;
            shape.y = points.front().y;
            shape.x2 = points.back().x;
            shape.y2 = points.back().y;
            page.shapes.push_back(shape);
            any = true;
        }
        return any;
    }
    if (subtype == "/FreeText" || subtype == "/Text") {
        const PageBox box = pageBoxOf(rect, space);
        TextAnnotation text;
        text.text = textOf(annotation.getKey("/Contents"));
        text.userId = userId;
        const Appearance look = appearanceOf(textOf(annotation.getKey("/DA")));
        // In free text the colour in /DA is that of the letters, so it goes before /C; a note has
        // /C alone to go by.
        text.color = subtype == "/FreeText" ? look.colour.value_or(colour) : colour;
        text.borderColor = text.color;
        if (look.fontSize && *look.fontSize > 0) {
            // A size of 12 at a scale of 2 becomes 24, and a tiny one is held at 1. Without a
            // size, or with 0, which PDF uses for automatic sizing, the default of TextAnnotation
            // stays.
            text.fontSize = std::max<std::int64_t>(1, std::llround(*look.fontSize * space.scale()));
        }
        // The anchor is the left end of the first line's baseline, 4 units inside the box's
        // left and 6 above its bottom for one line.
        text.x = box.left + 4;
        // A free text whose box runs from 100 down to 130 gets its baseline at 124; in a box less
        // than 6 units high the baseline is held at the top edge. A note's box is just its icon,
        // so its text starts one font size below the top.
        text.y = subtype == "/FreeText" ? std::max(box.bottom - 6, box.top)
                                        : box.top + static_cast<double>(text.fontSize);
        // A note gets a border whatever its width, free text only when its width is above 0. The
        // border is then at least one page unit wide.
        text.hasBorder = subtype == "/Text" || width > 0;
        if (text.hasBorder) text.borderWidth = std::max(width * space.scale(), 1.0);
        page.texts.push_back(text);
        return true;
    }
    if (subtype == "/Stamp") {
        const PageBox box = pageBoxOf(rect, space);
        PinAnnotation pin;
        // A pin is a single point, so the middle of the stamp's box stands for it.
        pin.x = (box.left + box.right) / 2;
        pin.y = (box.top + box.bottom) / 2;
        pin.color = colour;
        pin.userId = userId;
        const std::string contents = textOf(annotation.getKey("/Contents"));
        QPDFObjectHandle stampName = annotation.getKey("/Name");
        // The stamp's text is preferred, then its name without the leading slash (/Approved gives
        // "Approved"), then a fixed word, so the pin's type is not left blank.
        pin.type = !contents.empty()    ? contents
                   : stampName.isName() ? stampName.getName().substr(1)
                                        : std::string("Stamp");
        const std::string subject = textOf(annotation.getKey("/Subj"));
        pin.baseType = subject.empty() ? "Standard Pin" : subject;
        page.pins.push_back(pin);
        return true;
    }
    // Kinds with no counterpart among the markups, a highlight for one, end here and are counted
    // as unknown by the caller.
    return false;
}

// The page's space: page units of the page image (twice the visible box in points).
UserToPage spaceOf(QPDF& pdf, QPDFPageObjectHelper& page, const QSizeF& pageImage) {
    // A form of the page image's size placed as the export places its layers.
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, "");
    // The form is not drawn. Its /BBox exists so that qpdf can work out the matrix that fits a box
    // of this size onto the page.
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                           0, 0, pageImage.width(), pageImage.height())));
    // The flags have qpdf undo the page's own rotation and allow both shrinking and enlarging. A
    // form 1190 wide in a visible box of 595 gives a factor of 0.5, which UserToPage inverts to 2.
    return {page.getMatrixForFormXObjectPlacement(form, visibleBox(page), true, true, true),
            pageImage.height()};
}

}  // namespace

ImportedAnnotations importPdfAnnotations(const QString& path) {
    ImportedAnnotations result;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.toLocal8Bit().constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        const std::vector<QSizeF> sizes = pageImageSizes(pdf, 2.0);
        for (std::size_t index = 0; index < pages.size(); ++index) {
            QPDFPageObjectHelper& page = pages[index];
            // The first page with a measure gives the scale for the whole drawing, even if that
            // page has no annotations. A user unit is two page units, so at 0.05 metres per user
            // unit the ratio is 2 / 0.05 = 40 page units per metre.
            if (!result.scaleRatio) {
                if (const auto metres = pageMetresPerUserUnit(page)) {
                    result.scaleRatio = 2.0 / *metres;
                }
            }
            QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
            if (!annotations.isArray() || index >= sizes.size()) continue;
            const UserToPage space = spaceOf(pdf, page, sizes[index]);
            if (!space.valid()) continue;
            const auto number = static_cast<std::int64_t>(index + 1);
            for (int i = 0; i < annotations.getArrayNItems(); ++i) {
                QPDFObjectHandle annotation = annotations.getArrayItem(i);
                if (!annotation.isDictionary()) continue;
                QPDFObjectHandle subtype = annotation.getKey("/Subtype");
                if (!subtype.isName() || !isMarkupSubtype(subtype.getName())) continue;
                // Looking the page up creates its entry before it is known whether the annotation
                // gives anything. The erase at the end of the loop takes an entry that stayed
                // empty out again, so the result holds only pages with markups.
                PageAnnotations& markups = result.pages[number];
                // The order matters: takeForeign would accept many of our own annotations too, and
                // lose what only the stored element holds.
                if (takeOurOwn(annotation, markups) ||
                    takeForeign(annotation, subtype.getName(), space, markups)) {
                    ++result.imported;
                    // The position counts the skipped entries of /Annots as well, because the
                    // removal counts them the same way.
                    result.places.emplace(static_cast<int>(index), i);
                } else {
                    ++result.unknown;
                }
                if (markups.isEmpty()) result.pages.erase(number);
            }
        }
    } catch (const std::exception& error) {
        // Drops what was read up to the failure, so the caller gets an error and no partial
        // import.
        return {{}, 0, 0, {}, std::nullopt, QString::fromUtf8(error.what())};
    }
    return result;
}

// Rebuilds each page's /Annots without the given places and writes the document back to the same
// path. Returns an empty text on success and the reason otherwise.
QString removeImportedAnnotations(const QString& path, const std::set<AnnotationPlace>& places) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.toLocal8Bit().constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (std::size_t index = 0; index < pages.size(); ++index) {
            QPDFObjectHandle dictionary = pages[index].getObjectHandle();
            QPDFObjectHandle annotations = dictionary.getKey("/Annots");
            if (!annotations.isArray()) continue;
            QPDFObjectHandle kept = QPDFObjectHandle::newArray();
            for (int i = 0; i < annotations.getArrayNItems(); ++i) {
                if (places.count({static_cast<int>(index), i})) continue;
                QPDFObjectHandle annotation = annotations.getArrayItem(i);
                // A pop-up of an annotation that goes goes with it.
                QPDFObjectHandle parent = annotation.isDictionary() ? annotation.getKey("/Parent")
                                                                    : QPDFObjectHandle::newNull();
                bool parentGone = false;
                // Objects are compared by number and generation, which only indirect ones have.
                // The search keeps to places on this page, since their positions are read from
                // this page's array, which stays unchanged while `kept` is filled.
                if (parent.isIndirect()) {
                    for (const AnnotationPlace& place : places) {
                        if (place.first != static_cast<int>(index)) continue;
                        QPDFObjectHandle gone = annotations.getArrayItem(place.second);
                        parentGone = parentGone ||
                                     (gone.isIndirect() && gone.getObjGen() == parent.getObjGen());
                    }
                }
                if (!parentGone) kept.appendItem(annotation);
            }
            dictionary.replaceKey("/Annots", kept);
        }
        const PdfProtection protection = protectionOf(pdf);
        // qpdf reads objects from the original file while it writes, so the output must go to
        // another file first; QSaveFile does that and replaces the original on commit.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return file.errorString();
        const PdfWritten written = writePdf(pdf, protection, file);
        if (!written.ok()) {
            // Drops the partial output, and the file at `path` stays as it was.
            file.cancelWriting();
            return written.error;
        }
        // Flushing first brings a failed write, on a full disk for example, to light before the
        // original is replaced.
        if (!file.flush() || !commitWhole(file)) return file.errorString();
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

}  // namespace kestrin::services
