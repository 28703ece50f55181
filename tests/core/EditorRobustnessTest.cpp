// Seeded random walks over every operation of the editor, starting from documents with broken
// numbers (NaN, infinities, the largest doubles, absent or empty points, absurd font sizes and
// scales) and with selections, text indices and drags left stale by undo, page changes and
// deletes. After every step the canvas draws balanced, the selection's readers agree, and the
// history stays within its limit; the status line only ever shows well-formed messages.
#include <gtest/gtest.h>

#include <array>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "canvas/CanvasRenderer.h"
#include "editor/ChromeControls.h"
#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"
#include "editor/ElementGeometry.h"
#include "editor/Gestures.h"
#include "editor/LineLoops.h"
#include "editor/Manipulation.h"
#include "editor/Prompts.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {
namespace {

// Runs the editor's operations in random order against a fake host and checks the whole state
// after each one. EditorWalk owns the generator, the host and the EditorState; each step picks an
// operation, usually logs its name and applies it, often with odd arguments. brokenInvariant then
// draws the state, compares its readers and returns a description of the first mismatch, or an
// empty string. The main test repeats this for many seeds and prints the seed, the step and the
// end of the log on failure. A separate test fixes one case, resizing a text whose anchor is NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHuge = 1e308;
// The two index extremes also serve below as a font size and a rotation, where arithmetic on them
// could overflow.
constexpr std::int64_t kMaxIndex = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinIndex = std::numeric_limits<std::int64_t>::min();
// Drawing, the view transform and the random points all use this one size, so pointer positions
// match what was drawn.
constexpr SizeValue kCanvas{1200, 900};
// The loaded record's path and the host's page table must use the same key, or the walk would not
// start with three pages.
constexpr const char* kSheet = "sheet.pdf";

using testing::shape;

PinAnnotation pin(double x, double y, double scale, std::string baseType) {
    PinAnnotation p;
    p.x = x;
    p.y = y;
    p.scale = scale;
    // The caption is built before baseType is moved from; in the other order it would read a
    // moved-from string.
    p.type = baseType + " 1";
    p.baseType = std::move(baseType);
    return p;
}

TextAnnotation text(double x, double y, std::string content, std::int64_t fontSize) {
    TextAnnotation t;
    t.x = x;
    t.y = y;
    t.text = std::move(content);
    t.fontSize = fontSize;
    return t;
}

// What a saved document can carry: the largest doubles, absurd sizes, a negative scale and
// polygons whose points are empty or missing. JSON has no NaN or infinity.
const char* const kLoadedDocument = R"({"pages":{
 "1":{"pins":[{"x":1e308,"y":-1e308,"type":"Far","baseType":"Smoke Detector","scale":-2},
              {"x":300,"y":200,"type":"","baseType":"","scale":1e308,"rotation":1e308}],
      "texts":[{"x":400,"y":300,"text":"Riser","fontSize":9000000000000000000},
               {"x":-1e308,"y":1e308,"text":"Edge","fontSize":-40,"rotation":-7}],
      "shapes":[{"type":"polygon","points":[]},{"type":"pen"},
                {"type":"line","x":-1e308,"y":0,"x2":1e308,"y2":0,"lineWidth":1e308},
                {"type":"rect","x":100,"y":100,"x2":1e308,"y2":1e308,"rotation":1e308}]},
 "2":{"texts":[{"x":50,"y":60,"text":"Two","fontSize":16}]}}})";

// Markups only a program can make (a merge, an earlier fault), added to the loaded pages.
void addNonFiniteMarkups(PageMap& pages) {
    // Everything is appended, so the loaded markups keep their indices and the first pin on page 1
    // is still "Far", which the main test checks to prove that the document loaded.
    PageAnnotations& one = pages[1];
    // Three walls of a room, so the line tool finds loops to close.
    one.shapes.push_back(shape("line", 500, 500, 700, 500));
    one.shapes.push_back(shape("line", 700, 500, 700, 650));
    one.shapes.push_back(shape("line", 700, 650, 500, 650));
    one.shapes.push_back(shape("line", kNaN, 10, 20, 30));
    one.shapes.push_back(shape("line", 520, 520, kInf, -kInf));
    one.shapes.push_back(shape("arrow", 0, 0, 50, 50));
    one.shapes.back().rotation = kNaN;
    one.shapes.back().lineWidth = kInf;
    one.shapes.push_back(shape("circle", 200, 200, 260, 240));
    one.shapes.back().lineWidth = -5;
    one.shapes.push_back(shape("triangle", 100, 400, 180, 480));
    // A word that is no direction, to exercise whatever reads the orientation.
    one.shapes.back().orientation = "sideways";
    one.shapes.push_back(shape("ruler", 600, 100, 900, 100));
    one.shapes.push_back(shape("", 1, 2, 3, 4));
    one.shapes.push_back(shape("hexagon", 10, 10, 90, 90));
    ShapeAnnotation pen = shape("pen", 0, 0, 0, 0);
    // The bad coordinates sit after a good first point, so a path is already under way when they
    // are met. push_back copies the pen, which is why the same variable can be reused for the next
    // shape.
    pen.points = std::vector<Point2D>{{10, 10}, {kNaN, 20}, {30, kInf}};
    one.shapes.push_back(pen);
    // A single point gives a stroke without any segment.
    pen.points = std::vector<Point2D>{{40, 40}};
    one.shapes.push_back(pen);
    ShapeAnnotation polygon = shape("polygon", 0, 0, 0, 0);
    // The last corner is finite, but squaring it or multiplying two such values overflows to
    // infinity, so area and distance calculations meet non-finite results from finite input.
    polygon.points = std::vector<Point2D>{{800, 800}, {900, 800}, {kHuge, kHuge}};
    one.shapes.push_back(polygon);
    one.pins.push_back(pin(kNaN, 100, 1, "Power Socket"));
    one.pins.push_back(pin(150, 150, kNaN, "\U0001F525"));
    one.pins.push_back(pin(160, 160, kInf, "Standard Pin"));
    one.pins.push_back(pin(170, 170, 0, "Standard Pin"));
    one.pins.back().rotation = -kInf;
    one.texts.push_back(text(kNaN, kNaN, "lost", 16));
    // Empty text at the smallest 64-bit font size: negating that value would overflow.
    one.texts.push_back(text(450, 350, "", kMinIndex));
    one.texts.push_back(text(460, 360, "\n\n", 0));
    one.texts.push_back(text(470, 370, "\U0001F6A8 Panel\nLevel 2", 24));
    one.texts.back().rotation = kMaxIndex;
    one.texts.back().bgColor.reset();
    one.texts.back().borderColor.reset();
    one.texts.back().borderWidth = kNaN;

    PageAnnotations& two = pages[2];
    two.shapes.push_back(shape("rect", 10, 10, kNaN, 40));
    two.pins.push_back(pin(30, 30, -1, "Coax Outlet"));
    // Page 3 has no entry at all; a page beyond the last is never shown.
    pages[9].pins.push_back(pin(1, 1, 1, "Standard Pin"));
}

// The list must not be empty, since size() - 1 would wrap around and the index would run off the
// end. The result is a copy because callers pass temporary lists.
std::string anyOf(std::mt19937_64& rng, const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
}

// Texts people type, and some they do not: blank, emoji, broken UTF-8, a decimal comma.
const std::vector<std::string> kInputs = {"",
                                          "   ",
                                          "\t\n",
                                          "Riser",
                                          "  DB-2  ",
                                          "\U0001F525\U0001F6A8",
                                          "\xff\xfe broken",
                                          "Line one\nline two",
                                          std::string(300, 'W'),
                                          "1,5",
                                          "0",
                                          "-2",
                                          "1e-300",
                                          "1e308",
                                          "2e308",
                                          "nan",
                                          "inf",
                                          "0.000001",
                                          "12.5"};

const std::vector<double> kOddNumbers = {0, -1, 1e-9, 0.5, 3, 7.5, 1e6, kHuge, -kHuge, kInf, kNaN};

// One random walk, fixed by its seed. It has its own bookkeeping for a drag in progress, separate
// from the editor's, so the two may disagree after undo or a page change; callers can read the
// state but change it only through step().
class EditorWalk {
public:
    // The host must know the page count and sizes before loadDrawingData runs, and page 3 is left
    // without a size set here. The non-finite markups go straight into the document afterwards,
    // because loading starts from JSON, which cannot hold them.
    explicit EditorWalk(std::uint64_t seed) : rng_(seed), state_(makeEditorState(loadedRecord())) {
        host_.userId = 7;
        host_.pdfPages[kSheet] = 3;
        host_.pageSizes[1] = {3000, 2000};
        host_.pageSizes[2] = {595, 842};
        loadDrawingData(state_, host_);
        addNonFiniteMarkups(state_.document.allPagesAnnotations);
    }

    const EditorState& state() const { return state_; }
    const testing::FakeEditorHost& host() const { return host_; }
    const std::vector<std::string>& log() const { return log_; }

    void step() {
        // pick includes both ends, so each number has a chance of 1 in 19: drags take three of
        // them, commands and toolbar controls two each, and 18 falls to the default. A new
        // operation needs its own number and a wider range, which changes the walk of every seed.
        switch (pick(0, 18)) {
            case 0:
            case 1:
            case 2:
                dragStep();
                break;
            case 3:
                note("pinch");
                // Half of the pinches are left open, so later operations run while one is in
                // progress.
                pinchChanged(state_, odd());
                if (coin()) pinchEnded(state_);
                break;
            case 4: {
                const auto tools = allDrawingTools();
                const DrawingTool tool =
                    tools[static_cast<std::size_t>(pick(0, static_cast<int>(tools.size()) - 1))];
                note("tool " + std::string(rawValue(tool)));
                chooseTool(state_, tool);
                break;
            }
            case 5:
                note("undo");
                performUndo(state_, host_);
                break;
            case 6:
                note("redo");
                performRedo(state_, host_);
                break;
            case 7:
                pageStep();
                break;
            case 8:
            case 9:
                commandStep();
                break;
            case 10:
                staleSelection();
                break;
            case 11:
                textPromptStep();
                break;
            case 12:
                scalePromptStep();
                break;
            case 13:
            case 14:
                chromeStep();
                break;
            case 15:
                note("clock");
                // Moving the clock as a step of its own can bring a long press due between
                // unrelated operations, for instance after its markup was deleted.
                host_.advanceClock(coin() ? kLongPressDelay + 0.01 : 0.3);
                break;
            case 16: {
                const std::int64_t index = anyIndex();
                note("long press " + std::to_string(index));
                // Called directly, with no press before it and an index that may name nothing.
                runLongPress(state_, index);
                break;
            }
            case 17:
                joinLines();
                break;
            default:
                clickAround();
                break;
        }
    }

private:
    // Static because the constructor calls it while initialising state_, before the object is
    // complete.
    static DrawingRecord loadedRecord() {
        DrawingRecord record;
        record.localFilePath = kSheet;
        record.annotationsData = kLoadedDocument;
        record.scaleRatio = -3;
        return record;
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin() { return pick(0, 1) == 1; }
    double odd() {
        return kOddNumbers[static_cast<std::size_t>(
            pick(0, static_cast<int>(kOddNumbers.size()) - 1))];
    }
    void note(std::string what) { log_.push_back(std::move(what)); }

    // Worked out afresh on each call, since the operation just before may have changed the zoom,
    // the rotation or the page.
    ViewTransform view() const { return computeViewTransform(state_, kCanvas); }

    // Mostly on the canvas, often right on a markup, now and then far off it.
    CanvasPoint canvasPoint() {
        // Of the twenty values, 0 to 9 give a point on or up to 50 beyond the canvas, 10 to 18 aim
        // at a markup, and 19 goes far away.
        const int kind = pick(0, 19);
        if (kind < 10) {
            return {std::uniform_real_distribution<double>(-50, 1250)(rng_),
                    std::uniform_real_distribution<double>(-50, 950)(rng_)};
        }
        if (kind < 19) {
            const PageAnnotations page = activePageAnnotations(state_);
            PagePoint p{500, 500};
            // Values 10 to 12 prefer a pin, 13 to 15 a text and 16 to 18 a shape. An empty list
            // passes on to the next kind, so 11 on a page without pins tries the texts; if nothing
            // fits, the point stays at 500, 500.
            if (!page.pins.empty() && kind < 13) {
                const auto& a = page.pins[static_cast<std::size_t>(
                    pick(0, static_cast<int>(page.pins.size()) - 1))];
                p = {a.x, a.y};
            } else if (!page.texts.empty() && kind < 16) {
                const auto& a = page.texts[static_cast<std::size_t>(
                    pick(0, static_cast<int>(page.texts.size()) - 1))];
                p = {a.x + 5, a.y - 5};
            } else if (!page.shapes.empty()) {
                const auto& a = page.shapes[static_cast<std::size_t>(
                    pick(0, static_cast<int>(page.shapes.size()) - 1))];
                p = coin() ? PagePoint{a.x, a.y} : PagePoint{a.x2, a.y2};
            }
            return view().toCanvas(p);
        }
        const double far = coin() ? 1e9 : kHuge;
        return {coin() ? far : -far, coin() ? far : -far};
    }

    std::int64_t anyIndex() {
        // One sixth each for -1 and the two extremes; the other half falls in 0 to 30, where some
        // indices name a markup and others run past the end of the list.
        switch (pick(0, 5)) {
            case 0:
                return -1;
            case 1:
                return kMinIndex;
            case 2:
                return kMaxIndex;
            default:
                return pick(0, 30);
        }
    }

    // A drag is begun, moved and ended in separate steps, so anything else may happen while
    // it is in progress.
    void dragStep() {
        const CanvasPoint p = canvasPoint();
        // Even with a drag in progress, one time in four a new one begins, so the editor sees a
        // changed start point without ever being told that the old drag ended.
        if (!dragging_ || pick(0, 3) == 0) {
            dragStart_ = coin() ? p : canvasPoint();
            dragging_ = true;
            note("drag begins");
            dragChanged(state_, host_, event(dragStart_), view());
            if (pick(0, 3) == 0) {
                note("held");
                // The pointer has not moved since the press, so passing the delay here is what can
                // turn it into a long press.
                host_.advanceClock(kLongPressDelay + 0.05);
            }
            return;
        }
        // One time in five the pointer is back exactly where it started, which gives a translation
        // of zero, as in a tap.
        const CanvasPoint at = pick(0, 4) == 0 ? dragStart_ : p;
        if (coin()) {
            note("drag moves");
            dragChanged(state_, host_, event(at), view());
        } else {
            note("drag ends");
            dragEnded(state_, host_, event(at), view());
            dragging_ = false;
        }
    }

    // Between far points the subtraction can overflow: 1e308 minus -1e308 is infinite, so
    // translations may be non-finite even when both points are finite.
    DragEvent event(CanvasPoint at) const {
        return {dragStart_, at, {at.x - dragStart_.x, at.y - dragStart_.y}};
    }

    // A whole tap or drag in one step, for the select, pin and text tools to do their work.
    void clickAround() {
        note("tap");
        dragStart_ = canvasPoint();
        dragChanged(state_, host_, event(dragStart_), view());
        const CanvasPoint end = coin() ? dragStart_ : canvasPoint();
        // A plain tap sends no move between press and release. A NaN x is unequal even to itself,
        // so a tap there does send one.
        if (end.x != dragStart_.x) dragChanged(state_, host_, event(end), view());
        dragEnded(state_, host_, event(end), view());
        dragging_ = false;
    }

    // The line tool from the end of one plain line to the start of another: now and then
    // this closes a chain of lines into a polygon.
    void joinLines() {
        // Copies, not references, because choosing the tool and dragging may change the page's
        // shapes while the two chosen lines are still needed.
        std::vector<ShapeAnnotation> lines;
        for (const ShapeAnnotation& s : activePageAnnotations(state_).shapes) {
            if (isPlainLine(s)) lines.push_back(s);
        }
        // A page without plain lines makes this step do nothing and log nothing.
        if (lines.empty()) return;
        const auto any = [&] {
            return lines[static_cast<std::size_t>(pick(0, static_cast<int>(lines.size()) - 1))];
        };
        const ShapeAnnotation from = any();
        const ShapeAnnotation to = any();
        note("join lines");
        chooseTool(state_, DrawingTool::line);
        // Going from the end of the room's third wall at 500, 650 to the start of its first at
        // 500, 500 draws the missing fourth wall and gives the loop finder a closed chain.
        dragStart_ = view().toCanvas({from.x2, from.y2});
        const CanvasPoint end = view().toCanvas({to.x, to.y});
        dragChanged(state_, host_, event(dragStart_), view());
        dragChanged(state_, host_, event(end), view());
        dragEnded(state_, host_, event(end), view());
        dragging_ = false;
    }

    void pageStep() {
        switch (pick(0, 2)) {
            case 0: {
                // The document has three pages, so -1, 0, 4 and 5 ask for pages that do not exist;
                // the invariant check then requires the current page to remain within range.
                const std::int64_t page = pick(-1, 5);
                note("page " + std::to_string(page));
                changePage(state_, host_, page);
                break;
            }
            case 1:
                note("next page");
                goToNextPage(state_, host_);
                break;
            default:
                note("previous page");
                goToPreviousPage(state_, host_);
                break;
        }
    }

    void commandStep() {
        switch (pick(0, 5)) {
            case 0: {
                const std::string color = anyOf(
                    rng_, {"#007aff", "#18181b", "", "#12", "transparent", "\U0001F3A8", "ff9500"});
                note("colour " + color);
                applyColorSelection(state_, color);
                break;
            }
            case 1:
                note("fill");
                applyFillToggle(state_, host_, coin());
                break;
            case 2:
                note("border");
                applyTextBorderToggle(state_, coin());
                break;
            case 3:
                note("width");
                applyLineWidth(state_, odd());
                break;
            case 4:
                note("clone");
                cloneSelectedElement(state_);
                break;
            default:
                note("delete");
                deleteSelectedElement(state_);
                break;
        }
    }

    void staleSelection() {
        const ElementKind kind =
            std::array{ElementKind::shape, ElementKind::pin,
                       ElementKind::text}[static_cast<std::size_t>(pick(0, 2))];
        const std::int64_t index = anyIndex();
        note("select " + std::string(elementKindName(kind)) + " " + std::to_string(index));
        // Written straight into the state, past the editor's own selection code, so the kind and
        // index may match nothing on the page.
        state_.selection.selectedElement = SelectedElementRef{kind, index};
        state_.selection.selectionManipMode =
            allSelectionManipModes()[static_cast<std::size_t>(pick(0, 2))];
    }

    void textPromptStep() {
        state_.prompts.textPromptInput = anyOf(rng_, kInputs);
        // When the coin says no, the index keeps whatever an earlier step left there, so an old
        // edit can meet new input.
        if (coin()) state_.prompts.editingTextIndex = anyIndex();
        state_.prompts.showTextPrompt = true;
        if (pick(0, 3) == 0) {
            note("cancel text");
            cancelTextPrompt(state_);
        } else {
            note("commit text");
            commitTextPrompt(state_, host_, coin());
        }
    }

    void scalePromptStep() {
        if (coin()) {
            note("calibrate");
            beginScaleCalibration(state_);
            return;
        }
        state_.prompts.scaleMetersInput = anyOf(rng_, kInputs);
        // Zero, negative, infinite and NaN distances can all reach the scale calculation;
        // otherwise the distance left by earlier steps stays.
        if (coin()) state_.prompts.pendingScalePxDist = odd();
        state_.prompts.showScalePrompt = true;
        if (pick(0, 3) == 0) {
            note("cancel scale");
            cancelScalePrompt(state_);
        } else {
            note("set scale " + state_.prompts.scaleMetersInput);
            setScaleFromPrompt(state_, host_);
        }
    }

    void chromeStep() {
        switch (pick(0, 9)) {
            case 0:
                note("move control");
                chooseMoveControl(state_);
                break;
            case 1:
                note("continuous line");
                toggleContinuousLine(state_);
                break;
            case 2:
                note("clone control");
                cloneControl(state_);
                break;
            case 3:
                note("rotate view");
                rotateView(state_);
                break;
            case 4:
                note("focus");
                toggleFocusMode(state_);
                break;
            case 5:
                note("tools menu");
                toggleToolsMenu(state_);
                // Half the time the menu stays as the toggle left it for the steps that follow.
                if (coin()) closeToolsMenu(state_);
                break;
            case 6:
                note("fit");
                fitPage(state_);
                break;
            case 7: {
                const std::string base =
                    anyOf(rng_, {"Standard Pin", "Smoke Detector", "Light Switch 2", "",
                                 "\U0001F525", "\xff", "CCTV CAMERA"});
                note("pin kind " + base);
                choosePinBaseType(state_, base);
                break;
            }
            case 8:
                note("width label");
                // A label is required for every number, NaN and infinity included. EXPECT records
                // a failure but lets the walk go on.
                EXPECT_FALSE(widthLabel(odd()).empty());
                break;
            default:
                note("chrome values");
                EXPECT_FALSE(pinMenuLabel(state_).empty());
                EXPECT_FALSE(pageIndicator(state_).empty());
                // The results are ignored here: either answer is allowed, and the calls need only
                // survive the state.
                floatingToolbarShown(state_);
                pageNavigationShown(state_);
                break;
        }
    }

    std::mt19937_64 rng_;
    testing::FakeEditorHost host_;
    EditorState state_;  // after host_: the long press holds a reference to it
    bool dragging_ = false;
    CanvasPoint dragStart_;
    std::vector<std::string> log_;
};

// Empty when the state holds; otherwise what is wrong.
std::string brokenInvariant(const EditorState& state) {
    // A fresh context for each check, so its save count starts at zero and covers only this one
    // drawing.
    render::RecordingContext cg;
    canvas::drawCanvas(cg, state, kCanvas);
    // A surplus restore followed by a surplus save would end at depth zero, so the final depth
    // alone is not enough.
    if (cg.everUnbalanced()) return "a restore without its save";
    if (cg.depth() != 0) return "saves left open: " + std::to_string(cg.depth());

    // The selection's readers and the geometry behind its outline agree on whether it still
    // names an element, however stale it is.
    const bool named = selectedShapeObj(state) || selectedTextObj(state) || selectedPinObj(state);
    // The optional is tested before it is dereferenced. The context is passed on only after the
    // balance checks, so this call cannot affect them.
    const bool located =
        state.selection.selectedElement &&
        getElementGeometry(activePageAnnotations(state), *state.selection.selectedElement, cg);
    if (named != located) return "the selection's readers disagree";
    chromeValues(state);

    if (state.document.undoStack.size() > kUndoLimit) {
        return "undo stack of " + std::to_string(state.document.undoStack.size());
    }
    if (state.document.redoStack.size() > kUndoLimit) {
        return "redo stack of " + std::to_string(state.document.redoStack.size());
    }
    if (state.document.currentPage < 1 || state.document.currentPage > state.document.totalPages) {
        return "current page " + std::to_string(state.document.currentPage);
    }
    // A snapshot names the page that undo or redo would act on, so one outside the document would
    // lead there on a later step.
    for (const auto* stack : {&state.document.undoStack, &state.document.redoStack}) {
        for (const PageSnapshot& snapshot : *stack) {
            if (snapshot.page < 1 || snapshot.page > state.document.totalPages) {
                return "a snapshot of page " + std::to_string(snapshot.page);
            }
        }
    }
    return {};
}

std::string tail(const std::vector<std::string>& log) {
    std::string out;
    // The comparison comes before the subtraction because size() is unsigned: with 5 entries, 5 -
    // 12 would wrap to a huge start and print nothing. With 300 entries it starts at 288.
    for (std::size_t i = log.size() > 12 ? log.size() - 12 : 0; i < log.size(); ++i) {
        out += "  " + log[i] + "\n";
    }
    return out;
}

// Every status line the scale prompt writes: "Scale set[ for page <n>| for every page]: 1 page
// unit = <digits>.<digits> mm" (or "in"), or "Scale region “…” set: …".
bool isScaleMessage(const std::string& message) {
    if (message.starts_with("Scale region \u201C")) return true;
    const std::string middle = ": 1 page unit = ";
    const auto at = message.find(middle);
    if (at == std::string::npos || !message.starts_with("Scale set")) return false;
    // For "Scale set for page 2: 1 page unit = 3.5278 mm" the scope is "Scale set for page 2",
    // whose tail "2" is all digits, and the number is cut to "3.5278" and split into "3" and
    // "5278".
    const std::string scope = message.substr(0, at);
    const auto digits = [](const std::string& text) {
        // Empty text is rejected, so ".5" and "5." fail, as do signs, exponents, "nan" and "inf":
        // a scale computed from odd input must not reach the status line in such a form.
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    const bool knownScope = scope == "Scale set" || scope == "Scale set for every page" ||
                            (scope.starts_with("Scale set for page ") &&
                             digits(scope.substr(std::string("Scale set for page ").size())));
    std::string number = message.substr(at + middle.size());
    if (!number.ends_with(" mm") && !number.ends_with(" in")) return false;
    // Both accepted endings are three characters long, so one cut serves for either unit.
    number.resize(number.size() - 3);
    const auto dot = number.find('.');
    return knownScope && dot != std::string::npos && digits(number.substr(0, dot)) &&
           digits(number.substr(dot + 1));
}

TEST(EditorRobustnessTest, RandomWalksFromBrokenDocumentsNeverBreakTheEditor) {
    constexpr int kSeeds = 200;
    constexpr int kSteps = 300;
    for (int seed = 0; seed < kSeeds; ++seed) {
        // The loop index is the seed, so a reported failure can be replayed on its own. The
        // standard leaves the distribution algorithms open, so another standard library may walk
        // differently from the same seed.
        EditorWalk walk(static_cast<std::uint64_t>(seed));
        ASSERT_EQ(walk.state().document.totalPages, 3);
        ASSERT_EQ(walk.state().document.allPagesAnnotations.at(1).pins.front().type, "Far")
            << "the document loaded";
        // Checked once before any step, so a fault in the loaded document is not blamed on the
        // first operation.
        ASSERT_EQ(brokenInvariant(walk.state()), "");
        for (int step = 0; step < kSteps; ++step) {
            walk.step();
            const std::string broken = brokenInvariant(walk.state());
            ASSERT_EQ(broken, "") << "seed " << seed << ", step " << step << ", after:\n"
                                  << tail(walk.log());
        }
        // Messages pile up in the host over the whole walk and are checked once at its end, so a
        // failure here names the seed but not the step.
        for (const std::string& message : walk.host().statusMessages) {
            ASSERT_TRUE(isScaleMessage(message) || message == kCalibrationLineTooShort)
                << "seed " << seed << ": " << message;
        }
    }
}

// A text whose anchor is NaN gives the resize factor NaN; its font size must stay as it was
// rather than become an undefined integer conversion.
TEST(EditorRobustnessTest, ResizingATextWithoutAFiniteAnchorKeepsItsSize) {
    testing::FakeEditorHost host;
    EditorState state = makeEditorState(DrawingRecord{});
    PageAnnotations page;
    page.texts.push_back(text(kNaN, 100, "lost", 16));
    storePage(state, page);
    state.selection.selectedElement = SelectedElementRef{ElementKind::text, 0};
    state.selection.selectionManipMode = SelectionManipMode::resize;
    // The snapshot is taken from the current selection, so the text must be stored and selected
    // first, and it must exist before the drag is applied.
    captureInitialSelectedSnapshot(state);

    // Both drag points are finite, so a NaN in the resize factor can come only from the text's x.
    applyManipulationDrag(state, host, *state.selection.selectedElement, {100, 100}, {140, 130});
    EXPECT_EQ(activePageAnnotations(state).texts.at(0).fontSize, 16);
}

}  // namespace
}  // namespace kestrin::editor
