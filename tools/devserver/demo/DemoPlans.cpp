// Layouts in metres. Rooms on either side of a corridor get their door on the corridor wall,
// swinging into the room; symbols are spread over the rooms they serve.
#include "demo/DemoPlans.h"

#include <algorithm>

namespace kestrin::devserver::demo {

namespace {

// The y axis runs from the north wall at 0 down to `depth`, so corridorTop is the smaller value.
// Rooms north of the corridor end at corridorTop, those south of it start at corridorBottom.
struct CorridorPlan {
    double corridorTop;  // the corridor runs the full width between these two walls
    double corridorBottom;
    double depth;  // building depth
};

// Takes two corners, not a corner and a size. `circulation` marks rooms, such as stairs, for which
// corridorSheet draws no door.
PlanRoom room(const QString& name, double left, double top, double right, double bottom,
              bool circulation = false) {
    return PlanRoom{name, QRectF(QPointF(left, top), QPointF(right, bottom)), circulation};
}

// A door 0.9 m wide, 0.6 m in from the room's left wall, on the corridor side.
PlanDoor corridorDoor(const PlanRoom& room, const CorridorPlan& plan) {
    // The door ends 1.5 m from the left wall, so a room must be at least that wide; the narrowest
    // rooms given to corridorSheet are 3 m.
    const double x = room.metres.left() + 0.6;
    // The centimetre of tolerance absorbs rounding in the rectangle's edges. With the corridor at
    // 8 to 10, Reception ends at 8 and gets its door at y 8; Kitchen ends at 18 and gets it at y
    // 10, from x 0.6 to 1.5.
    const bool north = room.metres.bottom() <= plan.corridorTop + 0.01;
    const double y = north ? plan.corridorTop : plan.corridorBottom;
    return PlanDoor{QLineF(x, y, x + 0.9, y), !north};
}

// Builds a sheet without symbols. The corridor is added here as a room of its own, so the lists of
// side rooms must leave it out, yet symbols can be placed in it by the name "Corridor". The
// entrance keeps 0.4 m from both corridor walls: 8.4 to 9.6 for a corridor from 8 to 10.
PlanSheet corridorSheet(const QString& title, const QString& number, double width,
                        const CorridorPlan& plan, const std::vector<PlanRoom>& sideRooms) {
    PlanSheet sheet;
    sheet.title = title;
    sheet.drawingNumber = number;
    sheet.buildingMetres = QSizeF(width, plan.depth);
    sheet.rooms.push_back(
        room(QStringLiteral("Corridor"), 0, plan.corridorTop, width, plan.corridorBottom, true));
    for (const PlanRoom& side : sideRooms) {
        sheet.rooms.push_back(side);
        if (!side.circulation) sheet.doors.push_back(corridorDoor(side, plan));
    }
    // Main entrance at the west end of the corridor.
    sheet.doors.push_back(
        PlanDoor{QLineF(0, plan.corridorTop + 0.4, 0, plan.corridorBottom - 0.4), false});
    return sheet;
}

// One symbol of `kind` in the middle of each listed room, and a second one for large rooms.
void addSymbols(PlanSheet& sheet, PlanSymbolKind kind, const std::vector<QString>& roomNames) {
    for (const PlanRoom& r : sheet.rooms) {
        // Names must match exactly. A name that is not on the sheet is passed over without an
        // error, so renaming a room also means changing the symbol lists.
        if (std::find(roomNames.begin(), roomNames.end(), r.name) == roomNames.end()) continue;
        const QRectF m = r.metres;
        // Open office, from 7 to 22, is 15 m wide and gets symbols at x 10.75 and 18.25, halfway
        // down. A width of exactly 8 still counts as small: Office 2, from 25 to 33, gets one at x
        // 29, a quarter of the way down at y 12.
        if (m.width() > 8) {
            sheet.symbols.push_back({kind, QPointF(m.left() + m.width() / 4, m.center().y())});
            sheet.symbols.push_back({kind, QPointF(m.right() - m.width() / 4, m.center().y())});
        } else {
            sheet.symbols.push_back({kind, QPointF(m.center().x(), m.top() + m.height() / 4)});
        }
    }
}

// Sockets along the walls of each listed room, every `spacing` metres.
void addWallSockets(PlanSheet& sheet, const std::vector<QString>& roomNames, double spacing) {
    for (const PlanRoom& r : sheet.rooms) {
        if (std::find(roomNames.begin(), roomNames.end(), r.name) == roomNames.end()) continue;
        const QRectF m = r.metres;
        // Starts half a spacing in from the left wall. In Open office, from 7 to 22, a spacing of
        // 3 gives x 8.5, 11.5, 14.5, 17.5 and 20.5. The spacing must be above zero or the loop
        // does not end.
        for (double x = m.left() + spacing / 2; x < m.right(); x += spacing) {
            // Only the top wall gets sockets, drawn 0.35 m inside the room.
            sheet.symbols.push_back({PlanSymbolKind::socket, QPointF(x, m.top() + 0.35)});
        }
    }
}

// Shared by both levels: rooms from 0 to 8, the corridor from 8 to 10, rooms from 10 to 18.
const CorridorPlan kRiverside{8, 10, 18};

// Each row fills the width from 0 to 33 without gaps, and that width is given again to
// corridorSheet. The markups in DemoSeed.cpp are placed by these coordinates, so moving a wall may
// leave a pin in the wrong room.
std::vector<PlanRoom> level1Rooms() {
    return {room(QStringLiteral("Reception"), 0, 0, 7, 8),
            room(QStringLiteral("Open office"), 7, 0, 22, 8),
            room(QStringLiteral("Meeting 1"), 22, 0, 27, 8),
            room(QStringLiteral("Meeting 2"), 27, 0, 33, 8),
            room(QStringLiteral("Kitchen"), 0, 10, 6, 18),
            room(QStringLiteral("WC"), 6, 10, 9, 18),
            room(QStringLiteral("Comms room"), 9, 10, 13, 18),
            room(QStringLiteral("Plant"), 13, 10, 18, 18),
            room(QStringLiteral("Stair"), 18, 10, 22, 18, true),
            room(QStringLiteral("Store"), 22, 10, 25, 18),
            room(QStringLiteral("Office 2"), 25, 10, 33, 18)};
}

// Also 33 m wide in both rows. Open office A and B and Breakout are wider than 8 m and so take two
// symbols of a kind.
std::vector<PlanRoom> level2Rooms() {
    return {room(QStringLiteral("Open office A"), 0, 0, 16, 8),
            room(QStringLiteral("Open office B"), 16, 0, 28, 8),
            room(QStringLiteral("Board room"), 28, 0, 33, 8),
            room(QStringLiteral("Comms"), 0, 10, 4, 18),
            room(QStringLiteral("WC"), 4, 10, 8, 18),
            room(QStringLiteral("Stair"), 8, 10, 12, 18, true),
            room(QStringLiteral("Breakout"), 12, 10, 22, 18),
            room(QStringLiteral("Quiet room 1"), 22, 10, 26, 18),
            room(QStringLiteral("Quiet room 2"), 26, 10, 33, 18)};
}

}  // namespace

// The order of the sheets is their page order in the PDF, and level1Markups picks them by index,
// so a new sheet belongs at the end.
std::vector<PlanSheet> level1Sheets() {
    const auto rooms = level1Rooms();
    PlanSheet general = corridorSheet(QStringLiteral("Level 1 - General arrangement"),
                                      QStringLiteral("RO-L1-001"), 33, kRiverside, rooms);
    PlanSheet electrical = corridorSheet(QStringLiteral("Level 1 - Small power and lighting"),
                                         QStringLiteral("RO-L1-E01"), 33, kRiverside, rooms);
    addSymbols(
        electrical, PlanSymbolKind::light,
        {QStringLiteral("Reception"), QStringLiteral("Open office"), QStringLiteral("Meeting 1"),
         QStringLiteral("Meeting 2"), QStringLiteral("Kitchen"), QStringLiteral("Office 2")});
    addWallSockets(electrical, {QStringLiteral("Open office"), QStringLiteral("Office 2")}, 3);
    PlanSheet fire = corridorSheet(QStringLiteral("Level 1 - Fire alarm layout"),
                                   QStringLiteral("RO-L1-F01"), 33, kRiverside, rooms);
    // Covers every room but the WC and the stair. The corridor, 33 m wide, gets two detectors, at
    // x 8.25 and 24.75.
    addSymbols(fire, PlanSymbolKind::detector,
               {QStringLiteral("Reception"), QStringLiteral("Open office"),
                QStringLiteral("Meeting 1"), QStringLiteral("Meeting 2"), QStringLiteral("Kitchen"),
                QStringLiteral("Comms room"), QStringLiteral("Plant"), QStringLiteral("Store"),
                QStringLiteral("Office 2"), QStringLiteral("Corridor")});
    return {general, electrical, fire};
}

std::vector<PlanSheet> level2Sheets() {
    const auto rooms = level2Rooms();
    PlanSheet general = corridorSheet(QStringLiteral("Level 2 - General arrangement"),
                                      QStringLiteral("RO-L2-001"), 33, kRiverside, rooms);
    PlanSheet data = corridorSheet(QStringLiteral("Level 2 - Data and security"),
                                   QStringLiteral("RO-L2-D01"), 33, kRiverside, rooms);
    addSymbols(data, PlanSymbolKind::dataOutlet,
               {QStringLiteral("Open office A"), QStringLiteral("Open office B"),
                QStringLiteral("Board room"), QStringLiteral("Quiet room 1"),
                QStringLiteral("Quiet room 2")});
    // Both rooms are wider than 8 m, which makes four cameras; those in Breakout stand at x 14.5
    // and 19.5.
    addSymbols(data, PlanSymbolKind::camera,
               {QStringLiteral("Corridor"), QStringLiteral("Breakout")});
    return {general, data};
}

PlanSheet schoolGroundFloorSheet() {
    // The corridor lies a metre further down than in the Riverside plan, with rooms 9 m deep on
    // both sides. None of them is circulation, so all seven get a door.
    const CorridorPlan plan{9, 11, 20};
    PlanSheet sheet = corridorSheet(
        QStringLiteral("Ground floor - General arrangement"), QStringLiteral("HS-GF-001"), 30, plan,
        {room(QStringLiteral("Classroom 1"), 0, 0, 10, 9),
         room(QStringLiteral("Classroom 2"), 10, 0, 20, 9),
         room(QStringLiteral("Library"), 20, 0, 30, 9), room(QStringLiteral("Hall"), 0, 11, 14, 20),
         room(QStringLiteral("Kitchen"), 14, 11, 19, 20),
         room(QStringLiteral("WC"), 19, 11, 23, 20),
         room(QStringLiteral("School office"), 23, 11, 30, 20)});
    return sheet;
}

PlanSheet plantRoomSheet() {
    PlanSheet sheet;
    sheet.title = QStringLiteral("Plant room - Services layout");
    sheet.drawingNumber = QStringLiteral("HS-PR-E01");
    sheet.buildingMetres = QSizeF(12, 8);
    // The only sheet here that sets its own scale; the others keep the default of PlanSheet.
    sheet.scaleDenominator = 50;
    sheet.rooms = {room(QStringLiteral("Plant room"), 0, 0, 8, 8),
                   room(QStringLiteral("Switch room"), 8, 0, 12, 4),
                   room(QStringLiteral("Store"), 8, 4, 12, 8)};
    // Without a corridor the doors are placed by hand. The first is 1.2 m wide in the west wall;
    // the other two, each 0.9 m, are in the wall at x 8 that the plant room shares with its
    // neighbours.
    sheet.doors = {PlanDoor{QLineF(0, 5.5, 0, 6.7), false}, PlanDoor{QLineF(8, 1, 8, 1.9), true},
                   PlanDoor{QLineF(8, 6, 8, 6.9), true}};
    addSymbols(
        sheet, PlanSymbolKind::light,
        {QStringLiteral("Plant room"), QStringLiteral("Switch room"), QStringLiteral("Store")});
    // Gives x 1, 3, 5 and 7 in the plant room, and 9 and 11 in the switch room.
    addWallSockets(sheet, {QStringLiteral("Plant room"), QStringLiteral("Switch room")}, 2);
    return sheet;
}

PlanSheet warehouseSheet() {
    PlanSheet sheet;
    sheet.title = QStringLiteral("Warehouse - Security layout");
    sheet.drawingNumber = QStringLiteral("NG-WH-S01");
    sheet.buildingMetres = QSizeF(30, 18);
    // The circulation mark of the loading bay has no effect on the doors here, as corridorSheet is
    // not used.
    sheet.rooms = {room(QStringLiteral("Warehouse floor"), 0, 0, 30, 12),
                   room(QStringLiteral("Office"), 0, 12, 10, 18),
                   room(QStringLiteral("Loading bay"), 10, 12, 30, 18, true)};
    // The first door joins the office to the warehouse floor through the wall at y 12, the second
    // leads outside through the west wall.
    sheet.doors = {PlanDoor{QLineF(4, 12, 5, 12), false}, PlanDoor{QLineF(0, 14, 0, 15), false}};
    addSymbols(sheet, PlanSymbolKind::camera,
               {QStringLiteral("Warehouse floor"), QStringLiteral("Loading bay")});
    return sheet;
}

}  // namespace kestrin::devserver::demo
