// Everything is painted in sheet points; the PDF writer runs at 72 dpi so one point is one
// unit, and the PNG painter is scaled so its fonts come out the same size as in the PDF.
#include "demo/FloorPlanArt.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <cmath>

namespace kestrin::devserver {

namespace {

// One inch is 25.4 mm and 72 points, so a millimetre on paper is about 2.83 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kFrameInset = 20;
constexpr double kTitleBandHeight = 120;
// Runs from (60, 60) to about (1050, 672). The 60-point margin leaves room for the grid bubbles,
// which reach 38 points beyond the building, inside the frame at 20; the right side stays clear of
// the north arrow and the bottom ends 30 points above the title block. sheetPoint() centres the
// building here without checking that it fits: at 1:100 the room is about 34.9 by 21.5 m.
const QRectF kDrawingArea(60, 60, kSheetWidthPoints - 200,
                          kSheetHeightPoints - kTitleBandHeight - 110);

const QColor kInk(0x22, 0x22, 0x22);
const QColor kGridInk(0xb0, 0xb8, 0xc4);
const QColor kServicesInk(0x1f, 0x4e, 0x9c);
const QColor kCirculationFill(0xee, 0xee, 0xe8);

QFont sheetFont(double points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Flat caps end a stroke exactly at its end points, which paintDoor() needs so that its white gap
// is no longer than the opening; mitred joins keep the corners of walls square.
QPen pen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen out(colour, width, style);
    out.setCapStyle(Qt::FlatCap);
    out.setJoinStyle(Qt::MiterJoin);
    return out;
}

// Mapping two corners is enough because sheetPoint() scales both axes alike and neither turns nor
// mirrors.
QRectF sheetRect(const PlanSheet& sheet, const QRectF& metres) {
    return QRectF(sheetPoint(sheet, metres.topLeft()), sheetPoint(sheet, metres.bottomRight()));
}

// Qt's angle convention: degrees counter-clockwise from 3 o'clock on a y-down device.
double qtAngle(QPointF v) {
    // The device's y grows downwards, so it is negated: a vector pointing up, (0, -1), gives 90.
    // Results run from -180 to 180.
    return std::atan2(-v.y(), v.x()) * 180.0 / M_PI;
}

void paintGrid(QPainter& painter, const PlanSheet& sheet) {
    painter.setPen(pen(kGridInk, 0.6, Qt::DashDotLine));
    painter.setFont(sheetFont(7, true));
    const QRectF building = sheetRect(sheet, QRectF(QPointF(0, 0), sheet.buildingMetres));
    constexpr double kBay = 6.0;
    int column = 0;
    // The 0.01 m tolerance keeps the axis on the far wall when the width falls a hair short of a
    // multiple of the bay. A 24 m building gets axes at 0, 6, 12, 18 and 24 m, lettered A to E; a
    // 20 m one stops at 18 m with D.
    for (double x = 0; x <= sheet.buildingMetres.width() + 0.01; x += kBay, ++column) {
        const double px = sheetPoint(sheet, QPointF(x, 0)).x();
        painter.drawLine(QPointF(px, building.top() - 22), QPointF(px, building.bottom() + 12));
        const QRectF bubble(px - 8, building.top() - 38, 16, 16);
        painter.drawEllipse(bubble);
        painter.drawText(bubble, Qt::AlignCenter, QString(QChar('A' + column)));
    }
    int row = 1;
    for (double y = 0; y <= sheet.buildingMetres.height() + 0.01; y += kBay, ++row) {
        const double py = sheetPoint(sheet, QPointF(0, y)).y();
        painter.drawLine(QPointF(building.left() - 22, py), QPointF(building.right() + 12, py));
        const QRectF bubble(building.left() - 38, py - 8, 16, 16);
        painter.drawEllipse(bubble);
        painter.drawText(bubble, Qt::AlignCenter, QString::number(row));
    }
}

void paintRooms(QPainter& painter, const PlanSheet& sheet) {
    for (const PlanRoom& room : sheet.rooms) {
        const QRectF rect = sheetRect(sheet, room.metres);
        // The shading comes before this room's outline because it also covers the inner half of a
        // wall line that a neighbour has already drawn; the outline then restores it.
        if (room.circulation) painter.fillRect(rect, kCirculationFill);
        painter.setPen(pen(kInk, 2.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    // Painted last and thicker, centred on the building's edge, so it covers the thin outlines of
    // rooms that touch the outer wall.
    painter.setPen(pen(kInk, 5.5));
    painter.drawRect(sheetRect(sheet, QRectF(QPointF(0, 0), sheet.buildingMetres)));
}

void paintDoor(QPainter& painter, const PlanSheet& sheet, const PlanDoor& door) {
    const QPointF hinge = sheetPoint(sheet, door.opening.p1());
    const QPointF end = sheetPoint(sheet, door.opening.p2());
    const QPointF along = end - hinge;
    const double length = std::hypot(along.x(), along.y());
    // A door without length has no direction, and the division below would be by zero.
    if (length <= 0) return;
    // The opening's direction turned by a quarter. For an opening that runs to the right, (1, 0),
    // the positive side is (0, 1), down the sheet; swapping p1 and p2 therefore moves the hinge
    // and flips the side as well.
    const QPointF normal =
        (door.swingPositive ? QPointF(-along.y(), along.x()) : QPointF(along.y(), -along.x())) /
        length;
    const QPointF leafEnd = hinge + normal * length;

    // The gap is cut by painting white over the wall, so it must be wider than the thickest wall
    // line (5.5), and the walls must already be there.
    painter.setPen(pen(Qt::white, 6.5));
    painter.drawLine(hinge, end);
    painter.setPen(pen(kInk, 1.2));
    painter.drawLine(hinge, leafEnd);

    const double start = qtAngle(leafEnd - hinge);
    // The arc runs from the open leaf to the closed position. The raw difference can go the long
    // way round: for an opening that runs to the left with the leaf pointing up, the start is 90
    // and the closed direction comes out as -180, so -270 is brought back to 90.
    double sweep = qtAngle(along) - start;
    if (sweep > 180) sweep -= 360;
    if (sweep < -180) sweep += 360;
    QPainterPath arc;
    const QRectF circle(hinge.x() - length, hinge.y() - length, 2 * length, 2 * length);
    // arcTo() joins the path's current point to the arc with a line, so the path first moves to
    // the arc's start. Otherwise a stray line would run in from the sheet's corner.
    arc.arcMoveTo(circle, start);
    arc.arcTo(circle, start, sweep);
    painter.setPen(pen(kInk, 0.6, Qt::DashLine));
    painter.drawPath(arc);
}

void paintSymbol(QPainter& painter, const PlanSheet& sheet, const PlanSymbol& symbol) {
    const QPointF c = sheetPoint(sheet, symbol.metres);
    painter.setPen(pen(kServicesInk, 1.1));
    // A white fill hides the grid and wall lines beneath a symbol, so it stays readable.
    painter.setBrush(Qt::white);
    switch (symbol.kind) {
        case PlanSymbolKind::socket:
            painter.drawEllipse(c, 5.5, 5.5);
            painter.drawLine(c + QPointF(-2, -3), c + QPointF(-2, 3));
            painter.drawLine(c + QPointF(2, -3), c + QPointF(2, 3));
            break;
        case PlanSymbolKind::light:
            painter.drawEllipse(c, 6.5, 6.5);
            // 4.6 is about 6.5 / √2, so the ends of the cross lie on the circle.
            painter.drawLine(c + QPointF(-4.6, -4.6), c + QPointF(4.6, 4.6));
            painter.drawLine(c + QPointF(-4.6, 4.6), c + QPointF(4.6, -4.6));
            break;
        case PlanSymbolKind::detector:
            painter.drawEllipse(c, 6.5, 6.5);
            painter.setFont(sheetFont(7, true));
            painter.drawText(QRectF(c.x() - 6, c.y() - 6, 12, 12), Qt::AlignCenter,
                             QStringLiteral("S"));
            break;
        case PlanSymbolKind::dataOutlet: {
            const QPointF triangle[] = {c + QPointF(0, -6), c + QPointF(6, 5), c + QPointF(-6, 5)};
            painter.drawPolygon(triangle, 3);
            break;
        }
        case PlanSymbolKind::camera: {
            painter.drawRect(QRectF(c.x() - 6, c.y() - 4, 9, 8));
            const QPointF lens[] = {c + QPointF(3, 0), c + QPointF(8, -4), c + QPointF(8, 4)};
            painter.drawPolygon(lens, 3);
            break;
        }
    }
    // Qt fills shapes with whatever brush is set, so the brush is handed back empty for the next
    // painting step.
    painter.setBrush(Qt::NoBrush);
}

void paintRoomLabels(QPainter& painter, const PlanSheet& sheet) {
    painter.setPen(kInk);
    for (const PlanRoom& room : sheet.rooms) {
        const QRectF rect = sheetRect(sheet, room.metres);
        const QPointF centre = rect.center();
        painter.setFont(sheetFont(room.circulation ? 7.5 : 9, !room.circulation, room.circulation));
        // The name sits on the room's centre and the area hangs just below it, so the pair looks
        // centred and a name alone stays close to the middle.
        painter.drawText(QRectF(centre.x() - 80, centre.y() - 14, 160, 14),
                         Qt::AlignHCenter | Qt::AlignBottom, room.name.toUpper());
        // Rooms narrower or shorter than 2.5 m, about 71 points at 1:100, show just their name.
        // The area comes from the metres, not from the drawn size: 4 by 3.5 m prints 14.0.
        if (room.metres.width() >= 2.5 && room.metres.height() >= 2.5) {
            const double area = room.metres.width() * room.metres.height();
            painter.setFont(sheetFont(7));
            painter.drawText(QRectF(centre.x() - 60, centre.y() + 1, 120, 12),
                             Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("%1 m\u00B2").arg(area, 0, 'f', 1));
        }
    }
}

void paintScaleBar(QPainter& painter, const PlanSheet& sheet) {
    const double perMetre = pointsPerMetre(sheet);
    const QPointF origin(kFrameInset + 40, kSheetHeightPoints - kFrameInset - 60);
    painter.setPen(pen(kInk, 0.8));
    // Each cell is one metre at the sheet's own scale, so the bar agrees with the plan: five cells
    // take about 142 points at 1:100 and twice that at 1:50.
    for (int metre = 0; metre < 5; ++metre) {
        const QRectF cell(origin.x() + metre * perMetre, origin.y(), perMetre, 6);
        painter.setBrush(metre % 2 == 0 ? QBrush(kInk) : QBrush(Qt::white));
        painter.drawRect(cell);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setFont(sheetFont(7));
    // Five cells have six edges, hence one more label than cells.
    for (int metre = 0; metre <= 5; ++metre) {
        painter.drawText(QRectF(origin.x() + metre * perMetre - 10, origin.y() + 8, 20, 10),
                         Qt::AlignCenter, QString::number(metre));
    }
    painter.drawText(QPointF(origin.x() + 5 * perMetre + 16, origin.y() + 7),
                     QStringLiteral("m    1:%1 @ A3").arg(sheet.scaleDenominator));
}

void paintNorthArrow(QPainter& painter) {
    const QPointF c(kSheetWidthPoints - kFrameInset - 50, kFrameInset + 60);
    painter.setPen(pen(kInk, 1));
    painter.drawEllipse(c, 22, 22);
    // The third point lies above the two lower corners, which gives the arrow its notched tail. It
    // points up the sheet whatever the building, as PlanSheet carries no direction.
    const QPointF arrow[] = {c + QPointF(0, -20), c + QPointF(8, 14), c + QPointF(0, 8),
                             c + QPointF(-8, 14)};
    painter.setBrush(kInk);
    painter.drawPolygon(arrow, 4);
    // paintTitleBlock() draws its box without setting a brush; left at kInk, the box would be
    // filled solid.
    painter.setBrush(Qt::NoBrush);
    painter.setFont(sheetFont(9, true));
    painter.drawText(QRectF(c.x() - 10, c.y() - 42, 20, 16), Qt::AlignCenter, QStringLiteral("N"));
}

void paintTitleBlock(QPainter& painter, const PlanSheet& sheet, const TitleBlock& block, int index,
                     int count) {
    const QRectF box(kSheetWidthPoints - kFrameInset - 460,
                     kSheetHeightPoints - kFrameInset - kTitleBandHeight, 460, kTitleBandHeight);
    painter.setPen(pen(kInk, 1.2));
    painter.drawRect(box);
    // The rows are 28, 28, 30 and 34 points high, which adds up to kTitleBandHeight. The text
    // boxes below repeat these heights, so they have to change together.
    const double rowA = box.top() + 28;
    const double rowB = box.top() + 56;
    const double rowC = box.top() + 86;
    painter.setPen(pen(kInk, 0.6));
    painter.drawLine(QPointF(box.left(), rowA), QPointF(box.right(), rowA));
    painter.drawLine(QPointF(box.left(), rowB), QPointF(box.right(), rowB));
    painter.drawLine(QPointF(box.left(), rowC), QPointF(box.right(), rowC));

    painter.setPen(kInk);
    painter.setFont(sheetFont(12, true));
    painter.drawText(QRectF(box.left() + 8, box.top(), box.width() - 16, 28),
                     Qt::AlignVCenter | Qt::AlignLeft, block.company);
    painter.setFont(sheetFont(10));
    painter.drawText(QRectF(box.left() + 8, rowA, box.width() - 16, 28),
                     Qt::AlignVCenter | Qt::AlignLeft, block.project);
    painter.setFont(sheetFont(11, true));
    painter.drawText(QRectF(box.left() + 8, rowB, box.width() - 16, 30),
                     Qt::AlignVCenter | Qt::AlignLeft, sheet.title);

    const QString labels[] = {QStringLiteral("DRAWING NO."), QStringLiteral("SCALE"),
                              QStringLiteral("SHEET"), QStringLiteral("DATE")};
    // Paired with the labels by position, so both lists must keep the same order. The index counts
    // from 0: the first of three sheets prints "1 of 3".
    const QString values[] = {sheet.drawingNumber,
                              QStringLiteral("1:%1 @ A3").arg(sheet.scaleDenominator),
                              QStringLiteral("%1 of %2").arg(index + 1).arg(count), block.date};
    const double cellWidth = box.width() / 4;
    for (int i = 0; i < 4; ++i) {
        const double left = box.left() + i * cellWidth;
        if (i > 0) {
            painter.setPen(pen(kInk, 0.6));
            painter.drawLine(QPointF(left, rowC), QPointF(left, box.bottom()));
        }
        painter.setPen(kInk);
        painter.setFont(sheetFont(6));
        painter.drawText(QRectF(left + 6, rowC + 3, cellWidth - 12, 10), Qt::AlignLeft, labels[i]);
        painter.setFont(sheetFont(9, true));
        painter.drawText(QRectF(left + 6, rowC + 14, cellWidth - 12, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, values[i]);
    }
}

// Paints one whole sheet, from back to front, for both the PDF and the PNG. Doors must follow the
// rooms because they erase pieces of wall, labels follow the doors so that no white gap cuts into
// them, and symbols lie on top. Each step sets the pen and fonts it needs.
void paintSheet(QPainter& painter, const PlanSheet& sheet, const TitleBlock& block, int index,
                int count) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, kSheetWidthPoints, kSheetHeightPoints), Qt::white);
    painter.setPen(pen(kInk, 1.4));
    painter.drawRect(QRectF(kFrameInset, kFrameInset, kSheetWidthPoints - 2 * kFrameInset,
                            kSheetHeightPoints - 2 * kFrameInset));
    paintGrid(painter, sheet);
    paintRooms(painter, sheet);
    for (const PlanDoor& door : sheet.doors) paintDoor(painter, sheet, door);
    paintRoomLabels(painter, sheet);
    for (const PlanSymbol& symbol : sheet.symbols) paintSymbol(painter, sheet, symbol);
    paintScaleBar(painter, sheet);
    paintNorthArrow(painter);
    paintTitleBlock(painter, sheet, block, index, count);
}

}  // namespace

double pointsPerMetre(const PlanSheet& sheet) {
    // At 1:100 a metre is 10 mm on paper, about 28.35 points; at 1:50 it is 56.7. The scale
    // denominator has to be positive.
    return 1000.0 / sheet.scaleDenominator * kPointsPerMillimetre;
}

// Centres the building in the drawing area, then scales from its top-left corner; y grows
// downwards on both sides, so nothing is flipped. A 24 by 15 m building at 1:100 has its corner at
// about (215.1, 153.3), and the point (6, 0) lands at (385.2, 153.3).
QPointF sheetPoint(const PlanSheet& sheet, QPointF metres) {
    const double perMetre = pointsPerMetre(sheet);
    const QSizeF building = sheet.buildingMetres * perMetre;
    const QPointF origin(kDrawingArea.center().x() - building.width() / 2,
                         kDrawingArea.center().y() - building.height() / 2);
    return origin + metres * perMetre;
}

QByteArray planPdf(const std::vector<PlanSheet>& sheets, const TitleBlock& titleBlock) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The page layout is set before the painter begins, because beginning opens the first
        // page. With zero margins the origin is the paper's corner, from which the sheet's
        // coordinates are measured.
        writer.setPageSize(QPageSize(QPageSize::A3));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("kestrin-devserver"));
        if (!sheets.empty()) writer.setTitle(sheets.front().title);
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        const int count = static_cast<int>(sheets.size());
        for (int i = 0; i < count; ++i) {
            // painter.begin() has already opened the first page; a new page before it would leave
            // a blank one in front.
            if (i > 0) writer.newPage();
            paintSheet(painter, sheets[static_cast<std::size_t>(i)], titleBlock, i, count);
        }
        // Ending the painter completes the PDF, so this must come before the bytes are returned.
        // The scope also ends the writer and the buffer, which points at those bytes.
        painter.end();
    }
    return bytes;
}

QByteArray planPng(const PlanSheet& sheet, const TitleBlock& titleBlock, double pixelsPerPoint) {
    // Rounded up so that the last fraction of a point is not cut off: 2 pixels per point give 2382
    // by 1684 pixels.
    QImage image(static_cast<int>(std::ceil(kSheetWidthPoints * pixelsPerPoint)),
                 static_cast<int>(std::ceil(kSheetHeightPoints * pixelsPerPoint)),
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    image.fill(Qt::white);
    // 72 dpi, so one point of font size is one unit before the painter's scaling.
    image.setDotsPerMeterX(2835);
    // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded. It is set before the
    // painter starts, as the painter takes its font sizes from the device's resolution.
    image.setDotsPerMeterY(2835);
    {
        // The scope ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        paintSheet(painter, sheet, titleBlock, 0, 1);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

QByteArray sketchPng() {
    QImage image(320, 220, QImage::Format_RGB32);
    image.fill(QColor(0xfb, 0xf8, 0xef));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawRect(QRectF(30, 30, 260, 150));
        painter.setPen(QPen(kInk, 2));
        painter.drawLine(QPointF(160, 30), QPointF(160, 120));
        // drawArc() counts in sixteenths of a degree, so this is a quarter circle from 3 o'clock
        // to 12 o'clock. Its centre (160, 180) lies on the bottom wall, which makes it read as a
        // door swing.
        painter.drawArc(QRectF(110, 130, 100, 100), 0, 90 * 16);
        painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), 3));
        painter.drawEllipse(QPointF(230, 80), 14, 14);
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels does not depend on the image's resolution, which is left at its default
        // here, unlike in planPng().
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(kInk);
        painter.drawText(QRectF(30, 186, 260, 24), Qt::AlignCenter,
                         QStringLiteral("SITE SKETCH - STORE ROOM"));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace kestrin::devserver
