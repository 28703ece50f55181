// Photo markers in the editor: dropped pictures and the Photo tool place them (beside a pin
// they land on), the symbol answers a click, and the caption comes from the file's name.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/Gestures.h"
#include "editor/MarkupRegister.h"
#include "editor/PhotoMarkers.h"
#include "protocol/PhotoUpload.h"
#include "render/PhotoMarkerPainter.h"
#include "state/PhotoUploads.h"

namespace kestrin::editor {
namespace {

// Each test gets a fresh fixture, so nothing carries over between them. The page starts with one
// pin at (200, 200) and no photos, which is why the tests can read pins[0] and count photos from
// index 0.
class PhotoMarkers : public ::testing::Test {
protected:
    // The undo count checked after the drops starts from zero, so putting this page into the state
    // must leave no undo step of its own.
    PhotoMarkers() : state(makeEditorState(DrawingRecord{})) {
        host.userId = 5;
        PageAnnotations page;
        page.pins = {kestrin::testing::device("Smoke Detector", "SD 1", 200, 200)};
        storePage(state, page);
    }
    // Asks for the active page again on each call. Keep no reference from it across a command,
    // since placing, erasing and undoing change the list.
    const std::vector<PhotoAnnotation>& photos() { return activePageView(state).photos; }
    // The ASSERT here ends only this helper, not the test that called it, so the tests assert the
    // photo count themselves before they index into the list.
    void drop(PagePoint at, const char* file) {
        ASSERT_TRUE(apply(state, host, command::PlacePhoto{at, file, photoCaption(file)}));
    }

    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(PhotoMarkers, ADropPlacesThePictureWhereItFallsOrBesideThePinItLandsOn) {
    drop({600, 400}, "/device/KestrinBlueprints/photos/riser.jpg");
    ASSERT_EQ(photos().size(), 1u);
    EXPECT_EQ(photos()[0].x, 600);
    EXPECT_EQ(photos()[0].y, 400);
    EXPECT_EQ(photos()[0].localPath, "/device/KestrinBlueprints/photos/riser.jpg");
    EXPECT_EQ(photos()[0].url, "") << "uploaded with the next cloud save";
    EXPECT_EQ(photos()[0].caption, "riser");
    EXPECT_EQ(photos()[0].userId, 5);

    // Three pictures dropped on the pin stand beside it, each on a place of its own, and all
    // count as the pin's in the register.
    for (const char* file : {"a.png", "b.png", "c.png"}) drop({203, 198}, file);
    ASSERT_EQ(photos().size(), 4u);
    // Index 0 is the riser picture dropped on open ground. The three dropped on the pin follow it
    // at 1 to 3, and each is compared with those before it.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NE(photos()[i].x, 203) << "not under the finger, beside the pin";
        for (std::size_t j = 1; j < i; ++j) {
            // The distance is taken in both directions together, so neighbours may share an x or a
            // y as long as they stand at least 6 page units apart.
            EXPECT_GE(std::hypot(photos()[i].x - photos()[j].x, photos()[i].y - photos()[j].y), 6);
        }
    }
    // Three of the four: the riser at (600, 400) is too far from the pin at (200, 200) to count as
    // its picture.
    EXPECT_EQ(photosOfPin(activePageView(state), activePageView(state).pins[0]).size(), 3u);
    EXPECT_EQ(state.document.undoStack.size(), 4u) << "one undo step a picture";
    apply(state, host, command::Undo{});
    EXPECT_EQ(photos().size(), 3u);
}

// The tool works in two steps: a click only stores the point in the prompts, and the later
// PlacePhoto without a point of its own takes that one and clears it.
TEST_F(PhotoMarkers, ThePhotoToolAsksForThePictureWhereItWasClicked) {
    state.style.activeTool = DrawingTool::photo;
    ViewTransform view;
    // Start and end are the same and the movement is zero, so this drag is a click. The default
    // view leaves canvas and page coordinates equal.
    dragEnded(state, host, {{700, 500}, {700, 500}, {0, 0}}, view);
    ASSERT_EQ(state.prompts.pendingPhotoPoint, (PagePoint{700, 500}));
    EXPECT_TRUE(photos().empty()) << "nothing placed before a picture is picked";
    ASSERT_TRUE(apply(state, host, command::PlacePhoto{std::nullopt, "/p/fitted.png", "fitted"}));
    ASSERT_EQ(photos().size(), 1u);
    EXPECT_EQ(photos()[0].x, 700);
    EXPECT_FALSE(state.prompts.pendingPhotoPoint);
    // The first placement used the waiting point up, so a second command without a point is
    // refused and places nothing.
    EXPECT_FALSE(apply(state, host, command::PlacePhoto{std::nullopt, "/p/x.png", "x"}))
        << "nothing is waiting for a picture";

    dragEnded(state, host, {{100, 100}, {100, 100}, {0, 0}}, view);
    EXPECT_TRUE(apply(state, host, command::CancelPhotoPick{}));
    EXPECT_FALSE(state.prompts.pendingPhotoPoint);
    EXPECT_EQ(photos().size(), 1u);

    // The marker stands at (700, 500). A click 5 right and 10 down, about 11 units away, still
    // finds it as index 0, while one 30 to the right misses.
    EXPECT_EQ(photoAt(state, {705, 510}), 0u);
    EXPECT_FALSE(photoAt(state, {730, 500}));
}

TEST_F(PhotoMarkers, TheEraserRemovesAPhotoMarkerItTouches) {
    drop({600, 400}, "/p/a.png");
    drop({900, 400}, "/p/b.png");
    state.style.activeTool = DrawingTool::eraser;
    ViewTransform view;
    // The stroke begins 100 units above the first marker, on empty ground, so only the movement
    // that follows can reach it.
    const CanvasPoint start{600, 300};
    dragChanged(state, host, {start, start, {0, 0}}, view);
    // (604, 398) is about 4.5 units from the marker at (600, 400). The last pair is the movement
    // since the start: 604 - 600 and 398 - 300.
    dragChanged(state, host, {start, {604, 398}, {4, 98}}, view);
    dragEnded(state, host, {start, {604, 398}, {4, 98}}, view);
    ASSERT_EQ(photos().size(), 1u);
    EXPECT_EQ(photos()[0].caption, "b");
    EXPECT_EQ(activePageView(state).pins.size(), 1u) << "the pin it did not touch stays";
    // One undo brings the marker back, so the whole stroke counts as a single step however many
    // drag events it had.
    apply(state, host, command::Undo{});
    EXPECT_EQ(photos().size(), 2u);
}

TEST(PhotoMarkerLook, ACameraSymbolWithItsCaptionUnderIt) {
    PhotoAnnotation photo;
    photo.x = 50;
    photo.y = 60;
    photo.caption = "Bracket";
    render::RecordingContext cg;
    render::drawPhotoMarker(cg, photo);
    const auto texts = cg.callsNamed("drawText");
    // The order of the calls matters to the checks below: the symbol is drawn first, the caption
    // second.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "\U0001F4F7");
    EXPECT_EQ(texts[1].text, "Bracket");
    EXPECT_GT(texts[1].numbers.at(1), 60) << "the caption under the symbol";
}

TEST(PhotoMarkerLook, CaptionsComeFromTheFileName) {
    struct Case {
        const char* file;
        const char* caption;
    };
    // Both kinds of slash end a folder name, whatever the platform. Only the last dot starts an
    // extension, so "riser.north.jpeg" keeps "riser.north", and a dot at the very front starts
    // none.
    const Case cases[] = {{"/home/alex/Pictures/bracket fitted.jpg", "bracket fitted"},
                          {"C:\\photos\\SD-14.png", "SD-14"},
                          {"no-extension", "no-extension"},
                          {".hidden", ".hidden"},
                          {"riser.north.jpeg", "riser.north"}};
    for (const Case& c : cases) EXPECT_EQ(photoCaption(c.file), c.caption) << c.file;
}

}  // namespace
}  // namespace kestrin::editor

namespace kestrin::state {
namespace {

TEST(PhotoUploads, ACloudSaveUploadsThePhotosWithAPictureHereAndNoUrl) {
    PageMap pages;
    PhotoAnnotation mine;
    mine.localPath = "/device/photos/a.png";
    PhotoAnnotation uploaded = mine;
    uploaded.url = "files/photo_d1_x.png";
    PhotoAnnotation colleagues;  // no picture on this device
    colleagues.url = "files/photo_d1_y.png";
    PhotoAnnotation emptyPath;
    emptyPath.localPath = "";
    pages[2].photos = {mine};
    pages[1].photos = {uploaded, colleagues, emptyPath, mine};
    const auto photos = photosToUpload(pages);
    // Each entry is page, index and path. The index is the marker's place in the page's full list,
    // so the skipped markers before it still count and the fourth one is 3. Page 1 comes first
    // although page 2 was filled first.
    EXPECT_EQ(photos, (std::vector<PhotoToUpload>{{1, 3, "/device/photos/a.png"},
                                                  {2, 0, "/device/photos/a.png"}}));
    setUploadedUrl(pages, photos[1], "files/photo_d1_z.png");
    EXPECT_EQ(pages[2].photos[0].url, "files/photo_d1_z.png");
    setUploadedUrl(pages, {3, 0, ""}, "files/none.png");  // a page that is gone
    setUploadedUrl(pages, {1, 9, ""}, "files/none.png");  // a marker that is gone
    // Looking up a page that is gone must not create it, as the map's operator[] would.
    EXPECT_EQ(pages.count(3), 0u);
    // Page 2's marker now has its url and drops out; the one on page 1 still waits.
    EXPECT_EQ(photosToUpload(pages).size(), 1u);
}

}  // namespace
}  // namespace kestrin::state

namespace kestrin::protocol {
namespace {

TEST(PhotoUploads, TheAnswerGivesTheUrlOrTheUploadFails) {
    EXPECT_EQ(uploadPhotoUrl("https://plans.example", 42),
              "https://plans.example/api.php?action=upload_photo&drawing_id=42");
    struct Case {
        const char* body;
        // No value means the answer must be read as a ClientError.
        std::optional<std::string> url;
    };
    // The success field may be true or 1, but the url must be a string. A url beside
    // "success":false is ignored, and an answer that is not JSON fails with the same code as a
    // refusal.
    const Case cases[] = {
        {R"({"success":true,"url":"files/photo_d42_ab.png"})", "files/photo_d42_ab.png"},
        {R"({"success":1,"url":"files/p.jpg"})", "files/p.jpg"},
        {R"({"success":true,"url":""})", std::nullopt},
        {R"({"success":true,"url":7})", std::nullopt},
        {R"({"success":true})", std::nullopt},
        {R"({"success":false,"error":"Drawing not found","url":"files/x.png"})", std::nullopt},
        {"<html>502</html>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto answer = readUploadPhotoAnswer(c.body);
        if (c.url) {
            ASSERT_TRUE(std::holds_alternative<std::string>(answer));
            EXPECT_EQ(std::get<std::string>(answer), *c.url);
        } else {
            ASSERT_TRUE(std::holds_alternative<ClientError>(answer));
            EXPECT_EQ(std::get<ClientError>(answer).code, -13);
        }
    }
}

}  // namespace
}  // namespace kestrin::protocol
