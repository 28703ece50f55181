// `kestrin replay`: editor events from a session file against a real blueprint, with the real
// text metrics, and the JSON it prints.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "ToolRunner.h"
#include "model/JsonFields.h"

namespace kestrin::testing {
namespace {

// Tests keep the answer in non-const values: a member missing from a failed run's answer then
// reads as null and fails a check, where a lookup in a const value would be undefined.
Json runSession(const std::filesystem::path& session, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"replay", session.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // Both checks are EXPECT because ASSERT needs a function that returns void. A failed run
    // therefore goes on to the return, where an answer that did not parse becomes an empty object
    // instead of an access to an empty optional.
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto output = parseJsonText(run.out);
    EXPECT_TRUE(output.has_value()) << run.out;
    return output.value_or(Json::object());
}

// Plays a recorded session with drawing, moving, undoing and page changes, then checks three
// results of the one run: the document, the editor's state and the frame image. The expected
// numbers come from the events in draw-and-edit.json, so the fixture and these checks have to
// change together.
TEST(KestrinReplay, DrawsPlacesWritesAndUndoesOnARealDrawing) {
    const ScratchDir dir;
    const auto frame = dir.path() / "frame.png";
    Json out = runSession(fixturesDir() / "replay/draw-and-edit.json", {"--frame", frame.string()});
    Json& page1 = out["document"]["pages"]["1"];
    ASSERT_EQ(page1["shapes"].size(), 1u);
    EXPECT_EQ(page1["shapes"][0]["type"], "rect");
    EXPECT_EQ(page1["shapes"][0]["x2"], 300);
    EXPECT_EQ(page1["shapes"][0]["user_id"], 7);
    ASSERT_EQ(page1["pins"].size(), 1u);
    EXPECT_EQ(page1["pins"][0]["type"], "Smoke Detector 1");
    EXPECT_EQ(page1["pins"][0]["x"], 600) << "the move was undone";
    EXPECT_EQ(page1["texts"][0]["text"], "Riser A");
    EXPECT_EQ(page1["texts"][0]["color"], "#007aff") << "the colour applied to the new text";
    EXPECT_EQ(out["document"]["pages"]["2"]["pins"][0]["type"], "Old");

    Json& editor = out["editor"];
    EXPECT_EQ(editor["currentPage"], 2) << "page 3 of 2 is refused";
    EXPECT_EQ(editor["totalPages"], 2);
    EXPECT_EQ(editor["activeTool"], "select");
    EXPECT_EQ(editor["undoDepth"], 4);  // rect, pin, text, colour (the move was undone)
    EXPECT_EQ(editor["redoDepth"], 1);
    EXPECT_TRUE(editor["selectedElement"].is_null());
    EXPECT_EQ(editor["chrome"]["colorName"], "Blue");
    EXPECT_TRUE(out["statusBannerMessage"].is_null());

    const std::string png = readFileBytes(frame);
    // The width and height end at byte 23, so this must stop the test before be32 reads past the
    // end of a short file.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The IHDR chunk: width and height of the canvas.
    const auto be32 = [&](std::size_t at) {
        // The cast comes before the shift because char may be signed: a byte such as 0xB0 would
        // otherwise turn negative and its sign bits would spoil the other bytes. The width 1200 is
        // stored as 00 00 04 B0, that is 4 * 256 + 176.
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type; the height follows at 20.
    EXPECT_EQ(be32(16), 1200u);
    EXPECT_EQ(be32(20), 900u);
}

TEST(KestrinReplay, CalibratesTheScaleWithADecimalComma) {
    const ScratchDir dir;
    const auto session = dir.write("calibrate.json", R"({
        "drawing": {"id": 1, "name": "No file"},
        "user": null,
        "events": [{"calibrate": 1}, {"drag": [[100, 100], [400, 500]]},
                   {"scalePrompt": "set", "input": "2,5"}]})");
    Json out = runSession(session);
    // The drag covers 300 across and 400 down, so 500 page units. Read as 2.5 metres, "2,5" gives
    // 500 / 2.5 = 200 units per metre, and one unit is 1000 / 200 = 5 mm, as the banner says.
    EXPECT_EQ(out["editor"]["scaleRatio"], 200.0);
    EXPECT_EQ(out["statusBannerMessage"], "Scale set: 1 page unit = 5.00 mm");
    EXPECT_EQ(out["editor"]["isCalibratingScale"], false);
    EXPECT_EQ(out["document"]["pages"], Json::object()) << "the calibration ruler is not added";
}

// A drag with one point and a wait is a press held still. It starts at (310, 295), a little off
// the text's own (300, 300), and still finds it. The count of one text afterwards shows that the
// prompt edited the old text and did not add another.
TEST(KestrinReplay, LongPressOpensATextForEditing) {
    const ScratchDir dir;
    const auto session = dir.write("press.json", R"({
        "drawing": {"id": 1, "annotations_data": "{\"texts\":[{\"x\":300,\"y\":300,\"text\":\"Old\"}]}"},
        "events": [{"drag": [[310, 295], {"wait": 1.0}]},
                   {"textPrompt": "noBorder", "input": "New"}]})");
    Json out = runSession(session);
    EXPECT_EQ(out["document"]["pages"]["1"]["texts"][0]["text"], "New");
    EXPECT_EQ(out["document"]["pages"]["1"]["texts"].size(), 1u);
    EXPECT_EQ(out["editor"]["textHasBorder"], false);
}

TEST(KestrinReplay, BadEventsNameTheirIndex) {
    const ScratchDir dir;
    struct Case {
        const char* events;
        const char* index;
    };
    // Indexes count from 0. In the first case the valid "line" event is passed over and the second
    // one is named. In the last, two undos with nothing to undo are accepted, so the complaint is
    // about the bare 7 at index 2.
    const Case cases[] = {
        {R"([{"tool": "line"}, {"frobnicate": 1}])", "event 1"},
        {R"([{"tool": "hammer"}])", "event 0"},
        {R"([{"drag": []}])", "event 0"},
        {R"([{"drag": [[1]]}])", "event 0"},
        {R"([{"drag": [{"wait": -1}, [1, 2]]}])", "event 0"},
        {R"([{"pin": "Toaster"}])", "event 0"},
        {R"([{"width": "wide"}])", "event 0"},
        {R"([{"control": "explode"}])", "event 0"},
        {R"([{"undo": 1, "redo": 1}])", "event 0"},
        {R"([{"textPrompt": "maybe"}])", "event 0"},
        {R"([{"undo": 1}, {"undo": 1}, 7])", "event 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        const auto session = dir.write(
            "bad.json", std::string(R"({"drawing": {"id": 1}, "events": )") + c.events + "}");
        const ToolRun run = runTool({"replay", session.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.index), std::string::npos) << run.err;
        // The first newline is the last character, so the message is a single line. An empty
        // message would also pass, since npos equals 0 - 1, but the index check above has already
        // failed by then.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
    }
    // These sessions are wrong as a whole, before an event is reached: text that is no JSON, an
    // array at the top, a number for the drawing, a canvas with a side of 0. There is no index to
    // name, so the status alone is checked.
    for (const char* session :
         {"not json", "[]", R"({"drawing": 5})", R"({"drawing": {}, "canvas": [0, 5]})"}) {
        SCOPED_TRACE(session);
        const ToolRun run = runTool({"replay", dir.write("s.json", session).string()});
        EXPECT_EQ(run.exitCode, 2);
    }
    EXPECT_EQ(runTool({"replay", (dir.path() / "missing.json").string()}).exitCode, 2);
}

}  // namespace
}  // namespace kestrin::testing
