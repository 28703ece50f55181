// Markups are built with the core's element types and written with AnnotationsEnvelope, so
// the documents are exactly what the app itself writes. Their coordinates are page-image
// points: twice the PDF point position on PDF pages, the pixel position on the PNG plan.
#include "demo/DemoSeed.h"

#include <QBuffer>
#include <QDateTime>
#include <cmath>
#include <stdexcept>

#include "demo/DemoPlans.h"
#include "demo/FloorPlanArt.h"
#include "model/AnnotationsEnvelope.h"
#include "storage/PasswordHashing.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// Applies to the plant room drawing only. That drawing gets no markups, so no coordinate in this
// code depends on it.
constexpr double kPngPixelsPerPoint = 1.5;

// A drawn blueprint, kept by the storage under its file name.
struct DemoFile {
    // The drawing's originalPath must hold this same name after "files/", spaces included.
    QString name;
    QByteArray bytes;
};

// Empty bytes are taken as a failed drawing. The exception leaves the transaction of seedDemo,
// which adds the files before any company or user.
void addFile(ServerStorage& storage, const DemoFile& file) {
    if (file.bytes.isEmpty()) throw std::runtime_error("cannot draw " + file.name.toStdString());
    QBuffer content;
    // The data has to be set before open(), because QBuffer ignores setData() while it is open.
    content.setData(file.bytes);
    content.open(QIODevice::ReadOnly);
    storage.addBlueprintFile(file.name, content);
}

// A point of a PDF sheet in page-image coordinates.
QPointF pdfPoint(const PlanSheet& sheet, double xMetres, double yMetres) {
    // sheetPoint turns metres into PDF points; the factor 2 turns those into page-image points.
    return sheetPoint(sheet, QPointF(xMetres, yMetres)) * 2.0;
}

// `type` holds the caption shown for this one pin, such as "DB 1", while the kind of device,
// "Distribution Board", goes into `baseType`.
PinAnnotation pin(QPointF at, const char* caption, const char* baseType, const char* colour,
                  std::int64_t userId) {
    PinAnnotation out;
    out.x = at.x();
    out.y = at.y();
    out.type = caption;
    out.baseType = baseType;
    out.color = colour;
    out.userId = userId;
    return out;
}

// The border takes the same colour as the text.
TextAnnotation label(QPointF at, const char* text, const char* colour, std::int64_t userId) {
    TextAnnotation out;
    out.x = at.x();
    out.y = at.y();
    out.text = text;
    out.color = colour;
    out.borderColor = std::string(colour);
    out.userId = userId;
    return out;
}

// The points are stored as given, without sorting: they are the two ends of a ruler or two
// opposite corners of a rectangle.
ShapeAnnotation twoPointShape(const char* type, QPointF from, QPointF to, const char* colour,
                              std::int64_t userId) {
    ShapeAnnotation out;
    out.type = type;
    out.x = from.x();
    out.y = from.y();
    out.x2 = to.x();
    out.y2 = to.y();
    out.color = colour;
    out.userId = userId;
    return out;
}

// Needs the three sheets of level1Sheets in their order and does not check the count. Pages are
// numbered from 1, so sheets[0] belongs to pages[1]; each point must be computed with the sheet of
// the page it goes on.
std::string level1Markups(const std::vector<PlanSheet>& sheets, std::int64_t alex,
                          std::int64_t sam) {
    PageMap pages;
    const PlanSheet& general = sheets[0];
    PageAnnotations& first = pages[1];
    // Positions are metres in the layout of level1Rooms: DB 1 falls in Plant, from 13 to 18, and
    // AP 1 in Open office, from 7 to 22.
    first.pins.push_back(
        pin(pdfPoint(general, 15.5, 15), "DB 1", "Distribution Board", "#ff9500", alex));
    first.pins.push_back(
        pin(pdfPoint(general, 14.5, 4), "AP 1", "Wi-Fi Access Point", "#007aff", alex));
    first.texts.push_back(
        label(pdfPoint(general, 9.4, 17.2), "Check riser clearance", "#ff3b30", sam));
    // Ten metres along the open office, so the calibrated scale reads 10.0 m.
    first.shapes.push_back(twoPointShape("ruler", pdfPoint(general, 7.5, 1.2),
                                         pdfPoint(general, 17.5, 1.2), "#007aff", alex));
    // Outlines the comms room, 9 to 13 by 10 to 18, from 0.2 m inside its walls.
    first.shapes.push_back(twoPointShape("rect", pdfPoint(general, 9.2, 10.2),
                                         pdfPoint(general, 12.8, 17.8), "#34c759", sam));

    const PlanSheet& electrical = sheets[1];
    PageAnnotations& second = pages[2];
    // Socket M1 lies in Meeting 1, which ends at x 27, and M2 in Meeting 2, which starts there.
    second.pins.push_back(
        pin(pdfPoint(electrical, 23.5, 2), "Socket M1", "Power Socket", "#ff3b30", sam));
    second.pins.push_back(
        pin(pdfPoint(electrical, 28, 2), "Socket M2", "Power Socket", "#ff3b30", sam));
    second.texts.push_back(label(pdfPoint(electrical, 23, 6.8), "Add floor box", "#ff9500", sam));

    const PlanSheet& fire = sheets[2];
    PageAnnotations& third = pages[3];
    // In the corridor, one metre in from the main entrance at x 0.
    third.pins.push_back(
        pin(pdfPoint(fire, 1, 9), "MCP 1", "Break Glass Call Point", "#ff3b30", alex));
    third.texts.push_back(label(pdfPoint(fire, 23, 13), "Detector head missing", "#ff3b30", alex));
    return AnnotationsEnvelope::serialize(pages);
}

// Follows the same pairing of sheets and pages. The text lies in Open office B; the pin is in the
// board room, a metre below the outlet symbol that addSymbols draws at (30.5, 2).
std::string level2Markups(const std::vector<PlanSheet>& sheets, std::int64_t sam) {
    PageMap pages;
    pages[1].texts.push_back(
        label(pdfPoint(sheets[0], 17, 6.5), "Move AP to ceiling grid", "#af52de", sam));
    pages[2].pins.push_back(
        pin(pdfPoint(sheets[1], 30.5, 3), "D-BR-01", "Data Outlet (RJ45)", "#007aff", sam));
    return AnnotationsEnvelope::serialize(pages);
}

// Fields not set here keep their defaults, so a drawing has no markups, scale or editor until the
// caller adds them. The path is either "files/" with a stored file's name or a whole data: URL.
DrawingRecord drawing(std::int64_t projectId, const char* name, const QString& originalPath) {
    DrawingRecord out;
    out.projectId = projectId;
    out.name = name;
    out.originalPath = originalPath.toStdString();
    return out;
}

// The name is stored beside the id and not looked up, so the caller must pass the two for the same
// user. The time is the current UTC time.
void markEdited(DrawingRecord& record, std::int64_t userId, const QString& userName) {
    record.updatedBy = userId;
    record.updatedByName = userName.toStdString();
    record.updatedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

}  // namespace

// seedDemo picks accounts by position: the first two join the company named in the first, the
// third founds the other company. A new account belongs at the end, and seedDemo must add it too.
const std::vector<DemoAccount>& demoAccounts() {
    static const std::vector<DemoAccount> accounts{
        {QStringLiteral("alex@demo.kestrin.example"), QStringLiteral("demo-alex-2026"),
         QStringLiteral("Alex Morgan"), QStringLiteral("Demo Building Services"), kRoleManager},
        {QStringLiteral("sam@demo.kestrin.example"), QStringLiteral("demo-sam-2026"),
         QStringLiteral("Sam Patel"), QStringLiteral("Demo Building Services"), kRoleEngineer},
        {QStringLiteral("casey@northgate.kestrin.example"), QStringLiteral("demo-casey-2026"),
         QStringLiteral("Casey Reed"), QStringLiteral("Northgate Security"), kRoleEngineer},
    };
    return accounts;
}

// Draws all files first and writes everything afterwards in one transaction, so the slow drawing
// holds no transaction open. Inside it, companies come before users and projects, and projects
// before drawings, as each record needs an id returned by an earlier call.
void seedDemo(ServerStorage& storage) {
    const std::vector<PlanSheet> level1 = demo::level1Sheets();
    const std::vector<PlanSheet> level2 = demo::level2Sheets();
    const PlanSheet plantRoom = demo::plantRoomSheet();
    // The local date, printed in every title block, so the drawn files differ from one day to the
    // next.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const TitleBlock riverside{QStringLiteral("Demo Building Services"),
                               QStringLiteral("Riverside Office Fit-out"), today};
    const TitleBlock harbour{QStringLiteral("Demo Building Services"),
                             QStringLiteral("Harbour School Extension"), today};
    const TitleBlock northgate{QStringLiteral("Northgate Security"),
                               QStringLiteral("Northgate Warehouse"), today};

    const DemoFile files[] = {
        {QStringLiteral("plan-level1.pdf"), planPdf(level1, riverside)},
        {QStringLiteral("Level 2 plan.pdf"), planPdf(level2, riverside)},
        {QStringLiteral("school-ground-floor.pdf"),
         planPdf({demo::schoolGroundFloorSheet()}, harbour)},
        {QStringLiteral("plant-room.png"), planPng(plantRoom, harbour, kPngPixelsPerPoint)},
        {QStringLiteral("warehouse-security.pdf"), planPdf({demo::warehouseSheet()}, northgate)},
    };
    const QByteArray sketch = sketchPng();
    // The sketch does not pass through addFile, so its failure has to be caught here. Its bytes
    // travel inside the drawing's path as a data: URL, with no stored file.
    if (sketch.isEmpty()) throw std::runtime_error("cannot draw the site sketch");
    const QString sketchUrl =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(sketch.toBase64());

    storage.inTransaction([&] {
        for (const DemoFile& file : files) addFile(storage, file);
        const auto& accounts = demoAccounts();
        const std::int64_t demoCompany = storage.addCompany(accounts[0].company);
        const std::int64_t otherCompany = storage.addCompany(accounts[2].company);
        const auto addAccount = [&](const DemoAccount& account, std::int64_t company) {
            return storage.addUser(company, account.name, account.email,
                                   QString::fromLatin1(account.role),
                                   hashPassword(account.password));
        };
        const std::int64_t alex = addAccount(accounts[0], demoCompany);
        const std::int64_t sam = addAccount(accounts[1], demoCompany);
        // The returned id is not kept, as no markup or edit refers to this user.
        addAccount(accounts[2], otherCompany);

        const std::int64_t riversideId = storage.addProject(demoCompany, riverside.project);
        const std::int64_t harbourId = storage.addProject(demoCompany, harbour.project);
        const std::int64_t northgateId = storage.addProject(otherCompany, northgate.project);

        DrawingRecord first =
            drawing(riversideId, "Level 1 plan", QStringLiteral("files/plan-level1.pdf"));
        // The ruler among these markups depends on the scale set next. At 1:100 a metre is 10 mm
        // on paper, or 28.3465 points, and twice that rounds to 56.69; the ruler's 566.93
        // page-image points divided by it still read 10.0 m.
        first.annotationsData = level1Markups(level1, alex, sam);
        // Page-image pixels per metre of the 1:100 sheets, rounded as a calibration would be.
        first.scaleRatio = std::round(2.0 * pointsPerMetre(level1[0]) * 100.0) / 100.0;
        markEdited(first, sam, accounts[1].name);
        storage.addDrawing(first);

        // Gets markups and an editor like the first drawing, but no scaleRatio.
        DrawingRecord second =
            drawing(riversideId, "Level 2 plan", QStringLiteral("files/Level 2 plan.pdf"));
        second.annotationsData = level2Markups(level2, sam);
        markEdited(second, sam, accounts[1].name);
        storage.addDrawing(second);

        // The remaining drawings are stored bare, without markups, scale or editor.
        storage.addDrawing(drawing(harbourId, "Ground floor plan",
                                   QStringLiteral("files/school-ground-floor.pdf")));
        storage.addDrawing(
            drawing(harbourId, "Plant room services", QStringLiteral("files/plant-room.png")));
        storage.addDrawing(drawing(harbourId, "Store room site sketch", sketchUrl));
        // The other company's only drawing, in its only project.
        storage.addDrawing(drawing(northgateId, "Warehouse security layout",
                                   QStringLiteral("files/warehouse-security.pdf")));
    });
}

}  // namespace kestrin::devserver
