// Pins as installation records: the optional note and status fields as documents carry them,
// the merge taking a change of either as an edit, labels numbered per device type, and the
// markups panel's status filter and counts.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "editor/ChromeControls.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/Gestures.h"
#include "editor/MarkupList.h"
#include "model/AnnotationsEnvelope.h"
#include "model/JsonFields.h"
#include "model/JsonWriter.h"
#include "model/PinNumbering.h"
#include "model/PinStatus.h"
#include "render/HexColor.h"
#include "render/MarkupPainter.h"

namespace kestrin {
namespace {

using testing::device;

// Both results are dereferenced unchecked, so the text must be valid JSON that the pin reader
// accepts. Fields of the wrong type are fine; they are part of what is tested.
PinAnnotation readPin(std::string_view json) {
    return *PinAnnotation::fromJson(*parseJsonText(json));
}

// Gives the pin's JSON as text, so the tests can look for single fields or feed it back to
// readPin.
std::string written(const PinAnnotation& pin) {
    JsonWriter out;
    pin.writeJson(out);
    return out.text();
}

// Status is held twice over: as the text found in the document, and as the meaning pinStatusOf
// derives from it. Keeping the text lets a word this program does not know survive a load and
// save.
TEST(PinRecords, NoteAndStatusAreOptionalFieldsReadTolerantly) {
    struct Case {
        const char* json;
        std::optional<std::string> note;
        std::optional<std::string> status;
        PinStatus meaning;
    };
    // Letter case does not matter for the meaning, yet "Defective" stays spelled as it was read. A
    // number, null, array or object in either field reads as if the field were absent and does not
    // reject the pin.
    const Case cases[] = {
        {R"({})", std::nullopt, std::nullopt, PinStatus::none},
        {R"({"note":"Needs a longer bracket","status":"installed"})", "Needs a longer bracket",
         "installed", PinStatus::installed},
        {R"({"status":"Defective"})", std::nullopt, "Defective", PinStatus::defective},
        {R"({"status":"broken"})", std::nullopt, "broken", PinStatus::none},  // kept, means none
        {R"({"status":""})", std::nullopt, "", PinStatus::none},
        {R"({"note":7,"status":null})", std::nullopt, std::nullopt, PinStatus::none},
        {R"({"note":["a"],"status":{"x":1}})", std::nullopt, std::nullopt, PinStatus::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const PinAnnotation pin = readPin(c.json);
        EXPECT_EQ(pin.note, c.note);
        EXPECT_EQ(pin.status, c.status);
        EXPECT_EQ(pinStatusOf(pin), c.meaning);
        // This relies on pin equality including note and status, which the last checks of this
        // test confirm. Without that, a lost "broken" would go unnoticed.
        EXPECT_EQ(readPin(written(pin)), pin) << "written back as read";
    }
    // Absent fields are not written, so documents without them stay as they were.
    EXPECT_EQ(written(PinAnnotation{}).find("note"), std::string::npos);
    EXPECT_EQ(written(PinAnnotation{}).find("status"), std::string::npos);
    PinAnnotation tested = device("Smoke Detector", "SD-L1-014", 10, 20);
    setPinStatus(tested, PinStatus::tested);
    EXPECT_NE(written(tested).find(R"("status":"tested")"), std::string::npos);
    // Setting no status clears the optional and does not store a word for it, so the field
    // disappears from the document again.
    setPinStatus(tested, PinStatus::none);
    EXPECT_FALSE(tested.status);
    // Equality counts them.
    EXPECT_NE(readPin(R"({"note":"a"})"), readPin(R"({})"));
    EXPECT_NE(readPin(R"({"status":"planned"})"), readPin(R"({"status":"tested"})"));
}

// base, server and local as one page of pins each; the merged page's pins.
std::vector<PinAnnotation> mergedPins(const std::vector<PinAnnotation>& base,
                                      const std::vector<PinAnnotation>& server,
                                      const std::vector<PinAnnotation>& local) {
    // The base and server sides go into the merge as serialized documents, the local side as a
    // page map, so each case also passes through writing and reading the new fields.
    const auto document = [](const std::vector<PinAnnotation>& pins) {
        PageMap pages;
        pages[1].pins = pins;
        return AnnotationsEnvelope::serialize(pages);
    };
    // The result is read with at(1), which throws if the merge lost the page, so a missing page
    // fails the test and is not mistaken for a page without pins.
    PageMap localPages;
    localPages[1].pins = local;
    return AnnotationsEnvelope::threeWayMerge(document(base), document(server), localPages)
        .merged.at(1)
        .pins;
}

// Each case starts from the same planned pin as the base, and a side counts as edited when its
// note or status differs from it.
TEST(PinRecords, TheMergeTakesAChangeOfNoteOrStatusAsAnEditOfThePin) {
    const PinAnnotation planned = [] {
        PinAnnotation p = device("Smoke Detector", "SD 1", 100, 100, 7);
        setPinStatus(p, PinStatus::planned);
        return p;
    }();
    // Copies the base pin and changes only status and note. Type, label, position and author stay
    // equal, so the merge can match the copies as one pin and only these two fields decide the
    // outcome.
    const auto with = [&](PinStatus status, std::optional<std::string> note = std::nullopt) {
        PinAnnotation p = planned;
        setPinStatus(p, status);
        p.note = std::move(note);
        return p;
    };
    struct Case {
        const char* what;
        PinAnnotation server;
        PinAnnotation local;
        std::vector<PinAnnotation> merged;
    };
    // Where one side changed, that change wins. Where both did, the local status "tested" beats
    // the server's "defective", and the list must still hold a single pin, not one copy from each
    // side.
    const Case cases[] = {
        {"an unchanged pin takes a colleague's new status",
         with(PinStatus::installed),
         planned,
         {with(PinStatus::installed)}},
        {"an unchanged pin takes a colleague's note",
         with(PinStatus::planned, "Bracket"),
         planned,
         {with(PinStatus::planned, "Bracket")}},
        {"the engineer's own status stays",
         planned,
         with(PinStatus::tested),
         {with(PinStatus::tested)}},
        {"both changed: the engineer's copy, the colleague's one matching it",
         with(PinStatus::defective),
         with(PinStatus::tested),
         {with(PinStatus::tested)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so a duplicated or dropped pin fails as well as a wrong
        // field.
        EXPECT_EQ(mergedPins({planned}, {c.server}, {c.local}), c.merged);
    }
}

// The next label is the prefix followed by one more than the highest number in use for that device
// type. Without a prefix of the engineer's, the prefix is the type's name and a space.
TEST(PinRecords, LabelsAreNumberedPerDeviceType) {
    // The cases hold references to these two maps, so both must outlive the table.
    const PinLabelPrefixes none;
    const PinLabelPrefixes labelPrinter{{"Smoke Detector", "SD-L1-"}};
    struct Case {
        const char* what;
        std::vector<PinAnnotation> page1;
        std::vector<PinAnnotation> page2;
        const char* baseType;
        const PinLabelPrefixes& prefixes;
        const char* label;
    };
    // A pin counts if its base type matches, ignoring case, and its label is the prefix followed
    // by digits only, so "Lobby" and "Smoke Detector 2b" leave the answer at 1. With "SD-L1-014"
    // and "SD-L1-9" the highest is 14, and 15 is padded to the three digits of "014", giving
    // "SD-L1-015". A 22-digit number is passed over and does not overflow.
    const Case cases[] = {
        {"the first of its type after other types",
         {device("Power Socket", "Power Socket 1", 0, 0),
          device("Power Socket", "Power Socket 2", 0, 0)},
         {},
         "Smoke Detector",
         none,
         "Smoke Detector 1"},
        {"counted over every page",
         {device("Smoke Detector", "Smoke Detector 1", 0, 0)},
         {device("Smoke Detector", "Smoke Detector 2", 0, 0)},
         "Smoke Detector",
         none,
         "Smoke Detector 3"},
        {"one more than the highest, not the count",
         {device("Smoke Detector", "Smoke Detector 7", 0, 0)},
         {},
         "Smoke Detector",
         none,
         "Smoke Detector 8"},
        {"letter case of the base type ignored: the catalogue's spelling",
         {device("smoke detector", "Smoke Detector 4", 0, 0)},
         {},
         "SMOKE DETECTOR",
         none,
         "Smoke Detector 5"},
        {"relabelled pins do not count",
         {device("Smoke Detector", "Lobby", 0, 0),
          device("Smoke Detector", "Smoke Detector 2b", 0, 0)},
         {},
         "Smoke Detector",
         none,
         "Smoke Detector 1"},
        {"another type's label with this prefix does not count",
         {device("Heat Detector", "Smoke Detector 5", 0, 0)},
         {},
         "Smoke Detector",
         none,
         "Smoke Detector 1"},
        {"the engineer's prefix, digits kept as wide as the highest",
         {device("Smoke Detector", "SD-L1-014", 0, 0), device("Smoke Detector", "SD-L1-9", 0, 0)},
         {},
         "Smoke Detector",
         labelPrinter,
         "SD-L1-015"},
        {"a prefix of one type leaves the others alone",
         {},
         {},
         "Power Socket",
         labelPrinter,
         "Power Socket 1"},
        {"a base type the catalogue lacks, as stored",
         {device("Riser Valve", "Riser Valve 1", 0, 0)},
         {},
         "Riser Valve",
         none,
         "Riser Valve 2"},
        {"a number too long to count is a label like any other",
         {device("Smoke Detector", "Smoke Detector 1234567890123456789012", 0, 0)},
         {},
         "Smoke Detector",
         none,
         "Smoke Detector 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageMap pages;
        pages[1].pins = c.page1;
        // Page 2 exists only in the cases that put pins on it; the others run with a single page.
        if (!c.page2.empty()) pages[2].pins = c.page2;
        EXPECT_EQ(nextPinLabel(pages, c.baseType, c.prefixes), c.label);
    }
}

TEST(PinRecords, ThePrefixesAreKeptAsOneJsonObject) {
    // The second prefix contains quotation marks and ends in a space. Both must come back
    // unchanged, so the writer has to escape and the reader must not trim.
    const PinLabelPrefixes prefixes{{"Smoke Detector", "SD-L1-"}, {"Power Socket", "PS \"A\" "}};
    EXPECT_EQ(pinLabelPrefixesFromText(pinLabelPrefixesText(prefixes)), prefixes);
    EXPECT_EQ(pinLabelPrefixesText({}), "{}");
    struct Case {
        const char* text;
        PinLabelPrefixes prefixes;
    };
    // Text that is not a JSON object gives no prefixes at all. Inside an object each entry is
    // judged alone: the number 7 for "Heat Detector" is dropped while "Smoke Detector" and
    // "Switch" are kept.
    const Case cases[] = {
        {"", {}},
        {"not json", {}},
        {"[\"SD-\"]", {}},
        {R"({"Smoke Detector":"SD-","Heat Detector":7,"Card Reader":"","Switch":"SW"})",
         {{"Smoke Detector", "SD-"}, {"Switch", "SW"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(pinLabelPrefixesFromText(c.text), c.prefixes) << c.text;
}

TEST(PinRecords, StatusWordsAndLabels) {
    struct Case {
        const char* word;
        PinStatus status;
    };
    // Words match in any letter case but are not trimmed: "installed " with its trailing space
    // means no status.
    const Case cases[] = {{"planned", PinStatus::planned}, {"INSTALLED", PinStatus::installed},
                          {"Tested", PinStatus::tested},   {"defective", PinStatus::defective},
                          {"", PinStatus::none},           {"none", PinStatus::none},
                          {"installed ", PinStatus::none}};
    for (const Case& c : cases) EXPECT_EQ(pinStatusFromWord(c.word), c.status) << c.word;
    // Each status must survive the way to its word and back, including none. A new status needs
    // its own word and a colour, or this loop fails.
    for (const PinStatus status : allPinStatuses()) {
        EXPECT_EQ(pinStatusFromWord(statusWord(status)), status);
        EXPECT_EQ(statusColorHex(status).empty(), status == PinStatus::none);
    }
    EXPECT_EQ(statusLabel(PinStatus::none), "No status");
    EXPECT_EQ(statusLabel(PinStatus::defective), "Defective");
}

// A filter left without a value lets everything through. This makes an absent status different
// from PinStatus::none, which asks for the pins that have no status.
editor::MarkupFilter filter(std::optional<PinStatus> status,
                            std::optional<std::int64_t> author = std::nullopt,
                            std::optional<std::int64_t> page = std::nullopt) {
    editor::MarkupFilter filter;
    filter.status = status;
    filter.authorId = author;
    filter.page = page;
    return filter;
}

TEST(PinRecords, TheMarkupsPanelFiltersAndCountsByStatus) {
    PageMap pages;
    const auto withStatus = [](PinAnnotation pin, PinStatus status) {
        setPinStatus(pin, status);
        return pin;
    };
    // Authors 7 and 8 and the two pages are mixed so that each filter removes something different:
    // author 7 loses SD 2, and page 1 loses SD 3.
    pages[1].pins = {withStatus(device("Smoke Detector", "SD 1", 0, 0, 7), PinStatus::installed),
                     withStatus(device("Smoke Detector", "SD 2", 0, 0, 8), PinStatus::defective),
                     device("Power Socket", "PS 1", 0, 0, 7)};
    pages[1].texts = {testing::label("Riser", 16, 0, 0)};
    pages[2].pins = {withStatus(device("Smoke Detector", "SD 3", 0, 0, 7), PinStatus::installed)};

    struct Case {
        const char* what;
        editor::MarkupFilter filter;
        std::vector<std::size_t> counts;  // none, planned, installed, tested, defective
        std::vector<std::string> rows;    // the labels the panel lists
    };
    // The counts ignore the status filter itself, so choosing "installed" still shows 1, 0, 2, 0,
    // 1, and the panel can tell what the other choices would list. Author and page do narrow them:
    // for author 7 the defective count falls to 0, and for page 1 the installed count falls from 2
    // to 1. The text "Riser" is in no count, not even that of pins without a status.
    const Case cases[] = {
        {"no filter", {}, {1, 0, 2, 0, 1}, {"PS 1", "SD 1", "SD 2", "SD 3", "Riser"}},
        {"installed", filter(PinStatus::installed), {1, 0, 2, 0, 1}, {"SD 1", "SD 3"}},
        {"no status: pins without one, not texts",
         filter(PinStatus::none),
         {1, 0, 2, 0, 1},
         {"PS 1"}},
        {"tested: nothing", filter(PinStatus::tested), {1, 0, 2, 0, 1}, {}},
        {"counts follow the other filters",
         filter(PinStatus::installed, 7),
         {1, 0, 2, 0, 0},
         {"SD 1", "SD 3"}},
        {"and the page",
         filter(std::nullopt, std::nullopt, 1),
         {1, 0, 1, 0, 1},
         {"PS 1", "SD 1", "SD 2", "Riser"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::size_t> counts;
        // The counts are taken in the order they are returned, so the order of the statuses is
        // checked along with the numbers.
        for (const auto& count : editor::statusCounts(pages, c.filter))
            counts.push_back(count.count);
        EXPECT_EQ(counts, c.counts);
        std::vector<std::string> rows;
        // The groups are flattened into one list, which also fixes their order: Power Socket comes
        // before Smoke Detector although its pin was stored later, and the text comes last.
        for (const auto& group : editor::markupGroups(pages, 1, c.filter)) {
            for (const auto& row : group.rows) rows.push_back(row.label);
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(PinRecords, TheStatusIsARingOfItsColourRoundTheSymbol) {
    for (const PinStatus status : allPinStatuses()) {
        SCOPED_TRACE(std::string(statusLabel(status)));
        PinAnnotation pin = device("Smoke Detector", "SD 1", 100, 200);
        // At scale 2 the radius of 15 becomes 30, so round the centre (100, 200) the ellipse's box
        // starts at 70, 170 and is 60 wide and high.
        pin.scale = 2;
        setPinStatus(pin, status);
        render::RecordingContext cg;
        render::drawPin(cg, pin, render::MarkupLook::exported(std::nullopt));
        const auto rings = cg.callsNamed("strokeEllipse");
        // A pin without a status gets no ring at all, not one in a neutral colour, so there is no
        // colour to compare either.
        if (status == PinStatus::none) {
            EXPECT_TRUE(rings.empty());
            continue;
        }
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0].numbers, (std::vector<double>{70, 170, 60, 60})) << "radius 15, scaled";
        const auto colours = cg.callsNamed("setStrokeColor");
        ASSERT_FALSE(colours.empty());
        const render::Color ring = render::parseHexColor(statusColorHex(status));
        // Other strokes may set colours earlier, so only the last one set is compared: the ring's
        // colour has to be the final stroke colour of the drawing.
        EXPECT_EQ(colours.back().numbers,
                  (std::vector<double>{ring.red, ring.green, ring.blue, ring.alpha}));
    }
}

// The steps build on each other: each save closes the editor, so it must be opened again before
// the next, and the label, prefix and undo steps left by one part are what the following part
// starts from.
TEST(PinRecords, ThePinEditorSetsLabelNoteStatusAndTheTypesPrefixInOneUndoStep) {
    using namespace editor;
    testing::FakeEditorHost host;
    EditorState state = makeEditorState(DrawingRecord{});
    PageAnnotations page;
    page.pins = {device("Smoke Detector", "Smoke Detector 1", 100, 100)};
    page.texts = {testing::label("Riser", 16, 400, 400)};
    storePage(state, page);
    // Returns a copy of the first pin as it is now, so each check sees the result of the command
    // just applied. Pins added later go behind it and leave its index at 0.
    const auto pin = [&] { return activePageView(state).pins.at(0); };

    EXPECT_FALSE(apply(state, host, command::OpenPinEditor{})) << "nothing selected";
    state.selection.selectedElement = SelectedElementRef{ElementKind::text, 0};
    EXPECT_FALSE(apply(state, host, command::OpenPinEditor{})) << "a text is no pin";
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    // Set to resize beforehand so that the check below can tell that opening the editor puts the
    // mode back to move.
    state.selection.selectionManipMode = SelectionManipMode::resize;
    ASSERT_TRUE(apply(state, host, command::OpenPinEditor{}));
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::move);
    EXPECT_FALSE(chromeValues(state).editingKeysActive) << "the keys are the editor's";
    // The editor works on the selected pin itself; opening it has changed nothing in the record
    // yet.
    EXPECT_EQ(pinInEditor(state), pin());

    // Saving it as it is changes nothing and leaves no undo step.
    apply(state, host, command::SavePinRecord{{" Smoke Detector 1 ", "", PinStatus::none, ""}});
    EXPECT_FALSE(pinInEditor(state));
    // The label was given with spaces round it, so it has to be trimmed before it is compared, or
    // this save would count as a change.
    EXPECT_TRUE(state.document.undoStack.empty());

    apply(state, host, command::OpenPinEditor{});
    // The fields are label, note, status and the prefix for the pin's device type, in that order.
    // The prefix is kept in the editor's style and not in the pin, so it also serves smoke
    // detectors placed later.
    apply(state, host,
          command::SavePinRecord{
              {"SD-L1-014", "  Needs a longer bracket ", PinStatus::installed, "SD-L1-"}});
    EXPECT_EQ(pin().type, "SD-L1-014");
    EXPECT_EQ(pin().note, "Needs a longer bracket");
    EXPECT_EQ(pin().status, "installed");
    // Three fields of the pin and the prefix changed, yet one undo step covers the save.
    EXPECT_EQ(state.document.undoStack.size(), 1u);
    // The next smoke detector takes the prefix, numbered on from the label just set.
    state.selection.selectedElement.reset();
    state.style.activeTool = DrawingTool::pin;
    state.style.selectedPinBaseType = "Smoke Detector";
    ViewTransform view;
    // A click on free ground with the pin tool. The label comes from the same numbering as above:
    // 14 is the highest after "SD-L1-", so the new pin gets 15, padded to three digits.
    dragEnded(state, host, {{600, 600}, {600, 600}, {0, 0}}, view);
    EXPECT_EQ(activePageView(state).pins.back().type, "SD-L1-015");

    // An empty label keeps the old one; an empty note and no status remove the fields.
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    apply(state, host, command::OpenPinEditor{});
    apply(state, host, command::SavePinRecord{{"  ", " ", PinStatus::none, ""}});
    EXPECT_EQ(pin().type, "SD-L1-014");
    EXPECT_FALSE(pin().note);
    EXPECT_FALSE(pin().status);
    EXPECT_TRUE(state.style.pinLabelPrefixes.empty()) << "an empty prefix: the device type again";
    // Takes back only the last save. The status returns while the pin placed before that save
    // remains.
    apply(state, host, command::Undo{});
    EXPECT_EQ(pin().status, "installed");

    // The prefix as the editor shows it for the type is no prefix of the engineer's.
    apply(state, host, command::OpenPinEditor{});
    // "Smoke Detector " is what the numbering uses for this type anyway. It must not be stored, or
    // the default would be recorded as the engineer's own choice.
    apply(state, host,
          command::SavePinRecord{{"SD-L1-014", "", PinStatus::none, "Smoke Detector "}});
    EXPECT_TRUE(state.style.pinLabelPrefixes.empty());

    // Escape closes the editor and keeps the selection.
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    apply(state, host, command::OpenPinEditor{});
    // The command reports true because it had something to close. The editor lies above the
    // selection, so one dismissal closes the editor only.
    EXPECT_TRUE(apply(state, host, command::DismissTopmost{}));
    EXPECT_FALSE(pinInEditor(state));
    EXPECT_TRUE(state.selection.selectedElement);
}

}  // namespace
}  // namespace kestrin
