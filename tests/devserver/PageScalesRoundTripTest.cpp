// A document with per-page scales and scale regions goes through the server as it was saved,
// byte for byte, and reads back as the same pages.
#include "DemoServerTest.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

// One test builds a page map in memory, serializes it, posts the text through save_annotation and
// fetches it with the same signed-in session. The document travels as a JSON string inside the
// request, so escaping is covered as well as storage. The answer is compared first as raw text,
// then as parsed pages.
class PageScalesRoundTripTest : public DemoServerTest {};

TEST_F(PageScalesRoundTripTest, ScalesAndRegionsComeBackByteForByte) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const std::int64_t id = drawingNamed(*alex, "Level 2 plan").value("id", std::int64_t{0});

    PageMap pages;
    ShapeAnnotation ruler;
    ruler.type = "ruler";
    ruler.x2 = 566.9291338582677;
    pages[1].shapes.push_back(ruler);
    pages[2].scales.unitsPerMetre = 56.69291338582677;
    pages[2].scales.units = MeasureUnits::feetInches;
    ScaleRegion detail;
    detail.x = 100;
    detail.y = 80.25;
    detail.x2 = 700;
    detail.y2 = 420;
    detail.name = "Detail A \u2013 stair";
    detail.unitsPerMetre = 283.46456692913387;
    detail.scaleText = "1/4\" = 1'-0\"";
    detail.userId = 7;
    pages[2].scales.regions = {detail};
    const std::string document = AnnotationsEnvelope::serialize(pages);
    // An equal text would prove nothing about scales if the serializer had left them out, so their
    // presence is asserted before anything is sent.
    ASSERT_NE(document.find("\"scales\""), std::string::npos);

    // dumpCompact quotes the whole document as one JSON string, so the quotes in the scale text,
    // already escaped once by the serializer, are escaped a second time here.
    const QByteArray body =
        "{\"drawing_id\": " + QByteArray::number(id) +
        ", \"annotations_data\": " + QByteArray::fromStdString(dumpCompact(Json(document))) + "}";
    const HttpResult saved = alex->post(QStringLiteral("/api.php?action=save_annotation"), body);
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();

    const HttpResult fetched =
        alex->get(QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=%1").arg(id));
    const Json drawing = fetched.json().value_or(Json::object()).value("drawing", Json());
    const std::string answered = drawing.value("annotations_data", "");
    EXPECT_EQ(answered, document);
    EXPECT_EQ(AnnotationsEnvelope::parse(answered), pages);
}

}  // namespace
}  // namespace kestrin::testing
