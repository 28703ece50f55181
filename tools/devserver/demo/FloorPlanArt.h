// Drawing plausible floor-plan sheets for the demo data: walls, rooms with names and areas,
// doors, device symbols, a column grid, a scale bar, a north arrow and a title block, on an A3
// landscape sheet. Sheets are painted in points (1/72 inch) and written as PDF pages or as a
// PNG image.
#pragma once

#include <QByteArray>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace kestrin::devserver {

struct PlanRoom {
    QString name;
    QRectF metres;             // x, y from the building's top-left corner
    bool circulation = false;  // corridors and stairs are shaded
};

struct PlanDoor {
    QLineF opening;             // along a wall, in metres; the leaf hinges at p1
    bool swingPositive = true;  // which side of the wall the leaf opens to
};

enum class PlanSymbolKind { socket, light, detector, dataOutlet, camera };

struct PlanSymbol {
    PlanSymbolKind kind = PlanSymbolKind::socket;
    QPointF metres;
};

struct PlanSheet {
    QString title;               // "Level 1 - General arrangement"
    QString drawingNumber;       // "KD-L1-001"
    QSizeF buildingMetres;       // outer walls
    int scaleDenominator = 100;  // 1:100
    std::vector<PlanRoom> rooms;
    std::vector<PlanDoor> doors;
    std::vector<PlanSymbol> symbols;
};

struct TitleBlock {
    QString company;
    QString project;
    QString date;  // as printed, e.g. "2026-03-02"
};

// A3 landscape in points.
inline constexpr double kSheetWidthPoints = 1190.55;
inline constexpr double kSheetHeightPoints = 841.89;

// Where a point of the building (metres) lies on the sheet, in points.
QPointF sheetPoint(const PlanSheet& sheet, QPointF metres);
// Points per metre on the sheet at the sheet's scale.
double pointsPerMetre(const PlanSheet& sheet);

// One PDF page per sheet (A3 landscape); empty when writing fails.
QByteArray planPdf(const std::vector<PlanSheet>& sheets, const TitleBlock& titleBlock);

// The sheet as a PNG, `pixelsPerPoint` pixels for every point; empty when encoding fails.
QByteArray planPng(const PlanSheet& sheet, const TitleBlock& titleBlock, double pixelsPerPoint);

// A small hand-sketch-like PNG (a room outline with a mark), for embedding in a data URL.
QByteArray sketchPng();

}  // namespace kestrin::devserver
