// Editor sessions: events decoded from the input's bytes run through the same editor calls as
// `kestrin replay`, against a small two-page drawing with a few markups, on a host with fixed
// metrics and a virtual clock. Numbers are finite, as in a session file. After every event the
// document holds finite numbers only (so it can be written) and the history stays within its
// limit; at the end the canvas draws with every save restored.
#include "ByteReader.h"
#include "FakeEditorHost.h"
#include "FuzzChecks.h"
#include "RecordingContext.h"
#include "canvas/CanvasRenderer.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/ViewTransform.h"
#include "model/PinCatalog.h"

namespace kestrin::fuzz {
namespace {

using editor::CanvasPoint;
using editor::EditorState;
using editor::PagePoint;
namespace cmd = editor::command;

// One fixed size for the drags, the view transform and the final drawing, so points computed from
// the view match what the editor is told.
constexpr editor::SizeValue kCanvas{1200, 900};
constexpr std::size_t kMaxDragSteps = 12;
// Enough for long sessions; more would only make one input slow, not reach new states.
constexpr std::size_t kMaxEvents = 512;
// Both the drawing's file path and the key of the host's page count; the two have to match.
constexpr const char* kSheet = "plan.pdf";

// A corner of three walls (so the line tool can close a loop), a rectangle, a pen stroke and
// a polygon, a pin and a text on page 1; a text on page 2; page 3 has no markups.
constexpr const char* kDrawing = R"({"pages":{
 "1":{"pins":[{"x":600,"y":400,"type":"Smoke Detector 1","baseType":"Smoke Detector"}],
      "texts":[{"x":300,"y":200,"text":"Riser A"}],
      "shapes":[{"type":"line","x":100,"y":100,"x2":400,"y2":100},
                {"type":"line","x":400,"y":100,"x2":400,"y2":300},
                {"type":"line","x":400,"y":300,"x2":100,"y2":300},
                {"type":"rect","x":700,"y":500,"x2":900,"y2":650},
                {"type":"pen","points":[{"x":50,"y":600},{"x":80,"y":640},{"x":120,"y":610}]},
                {"type":"polygon","points":[{"x":800,"y":100},{"x":950,"y":120},{"x":870,"y":260}],
                 "isClosed":true}]},
 "2":{"texts":[{"x":120,"y":90,"text":"Level 2"}]}}})";

// Well-formed colours in either letter case beside empty, short, named and unprefixed ones, as raw
// bytes would rarely spell a usable colour.
const std::string_view kColors[] = {"#007aff", "#34c759", "#ff3b30",     "#FF9500",
                                    "",        "#12",     "transparent", "ff9500"};
// Plain decimals, a decimal comma, padding, zero, a negative, extreme magnitudes, a non-number and
// an empty text.
const std::string_view kScaleInputs[] = {"1.0",   "2,5", "0",     "-3",   "1e-300",
                                         "1e308", "nan", "  7  ", "12.5", ""};

// One editor session driven by one input. The constructor prepares the host and loads the drawing,
// run() then plays events until the bytes or the event limit run out, and the helpers below turn
// bytes into commands that all pass through editor::apply.
class Session {
public:
    explicit Session(std::string_view input) : in_(input), state_(makeState()) {
        host_.userId = 7;
        host_.pdfPages[kSheet] = 3;
        host_.pageSizes[1] = {1190, 842};
        host_.pageSizes[2] = {842, 595};
        // Comes after the page count and sizes are set, because loading is handed the host.
        editor::loadDrawingData(state_, host_);
    }

    void run() {
        // Each step reads at least one byte, so the loop moves on. An event cut short by the end
        // of the input still finishes, with its remaining bytes read as zero.
        for (std::size_t events = 0; events < kMaxEvents && !in_.empty(); ++events) {
            step();
            // Checked after each event rather than once at the end, so a failure points to the
            // event just played. A whole drag counts as one event.
            require(allFinite(state_.document.allPagesAnnotations),
                    "the editor wrote a number that is not finite into the document");
            require(state_.document.undoStack.size() <= editor::kUndoLimit,
                    "the undo history outgrew its limit");
        }
        // Reached for an empty input too, which then draws the drawing as loaded.
        render::RecordingContext cg;
        canvas::drawCanvas(cg, state_, kCanvas);
        require(!cg.everUnbalanced() && cg.depth() == 0, "the canvas left saves unbalanced");
    }

private:
    // Static because it runs in the initialiser list, while the session is still being built.
    static EditorState makeState() {
        DrawingRecord drawing;
        drawing.id = 42;
        drawing.localFilePath = kSheet;
        drawing.annotationsData = kDrawing;
        return editor::makeEditorState(drawing);
    }

    static bool allFinite(const PageMap& pages) {
        for (const auto& [number, page] : pages) {
            if (!page.allFinite()) return false;
        }
        return true;
    }

    // Computed afresh on each call, since earlier events may have changed the state it depends on.
    editor::ViewTransform view() const { return editor::computeViewTransform(state_, kCanvas); }

    void run(const editor::EditorCommand& command) { editor::apply(state_, host_, command); }

    // Mostly anywhere on or near the canvas; often on one of the current page's markups.
    CanvasPoint point() {
        // Three times in four a free point. Braces evaluate left to right, so x is always read
        // before y and a saved input replays the same way.
        if (in_.below(4) != 0) return {in_.number(), in_.number()};
        const PageAnnotations& page = editor::activePageView(state_);
        // Stays the page's origin when the chosen kind of markup is absent from the page.
        PagePoint at{0, 0};
        switch (in_.below(3)) {
            case 0:
                // The guard is needed because below(0) answers 0, which would index an empty list.
                if (!page.pins.empty()) {
                    const auto& pin = page.pins[in_.below(page.pins.size())];
                    at = {pin.x, pin.y};
                }
                break;
            case 1:
                if (!page.texts.empty()) {
                    const auto& text = page.texts[in_.below(page.texts.size())];
                    at = {text.x + 4, text.y - 4};
                }
                break;
            default:
                if (!page.shapes.empty()) {
                    const auto& shape = page.shapes[in_.below(page.shapes.size())];
                    at = in_.flag() ? PagePoint{shape.x, shape.y} : PagePoint{shape.x2, shape.y2};
                }
                break;
        }
        // Markups are stored in page coordinates while drags take canvas ones. The jitter of -4 to
        // 4 on each axis makes both exact hits and near misses.
        const CanvasPoint canvas = view().toCanvas(at);
        return {canvas.x + static_cast<double>(in_.below(9)) - 4,
                canvas.y + static_cast<double>(in_.below(9)) - 4};
    }

    void drag() {
        const std::size_t steps = 1 + in_.below(kMaxDragSteps);
        // Set by the first step that yields a point; steps that only move the clock leave it
        // empty.
        std::optional<CanvasPoint> start;
        CanvasPoint last;
        for (std::size_t i = 0; i < steps; ++i) {
            // About one step in eight lets 0 to 1.2 pass on the virtual clock instead of moving,
            // so time-dependent behaviour can set in before or during a drag.
            if (in_.below(8) == 0) {
                host_.advanceClock(static_cast<double>(in_.below(5)) * 0.3);
                continue;
            }
            last = point();
            // The start stays fixed for the whole drag, so the first move has equal start and end
            // points.
            if (!start) start = last;
            run(cmd::DragMove{*start, last, kCanvas});
        }
        // If every step only advanced the clock, no drag began and none may be ended.
        if (!start) return;
        run(cmd::DragEnd{*start, last, kCanvas});
    }

    void control() {
        switch (in_.below(6)) {
            case 0:
                run(cmd::ChooseMove{});
                break;
            case 1:
                run(cmd::ToggleContinuousLine{});
                break;
            case 2:
                run(cmd::RotateView{});
                break;
            case 3:
                run(cmd::ToggleFocusMode{});
                break;
            case 4:
                run(cmd::ToggleToolsMenu{});
                break;
            default:
                run(cmd::FitPage{});
                break;
        }
    }

    void textPrompt() {
        // 0 cancels, 1 and 2 commit with true and false. Typing is optional, so a prompt may also
        // be closed untouched, and nothing here requires one to be open.
        const std::size_t button = in_.below(3);
        if (in_.flag()) run(cmd::TypeText{in_.text(24)});
        if (button == 0) {
            run(cmd::CancelText{});
        } else {
            run(cmd::CommitText{button == 1});
        }
    }

    void scalePrompt() {
        // Read before the text, so the closing choice doesn't depend on how many bytes the typed
        // scale uses.
        const bool set = in_.flag();
        if (in_.flag()) {
            run(cmd::TypeScale{in_.flag()
                                   ? std::string(kScaleInputs[in_.below(std::size(kScaleInputs))])
                                   : in_.text(12)});
        }
        if (set) {
            run(cmd::SetScale{});
        } else {
            run(cmd::CancelScale{});
        }
    }

    void step() {
        // Values 0 to 3 all drag, giving drags about a fifth of the events; 19 falls to the
        // default. A first byte of 23, for example, gives 3 and so a drag.
        switch (in_.below(20)) {
            case 0:
            case 1:
            case 2:
            case 3:
                drag();
                break;
            case 4: {
                const std::size_t count = 1 + in_.below(4);
                // Ordinary numbers give factors from -0.5 to about 4.48, zero and negatives
                // included: byte 77 makes 257, hence about 1.004.
                for (std::size_t i = 0; i < count; ++i) run(cmd::Pinch{in_.number() / 256});
                run(cmd::PinchEnd{});
                break;
            }
            case 5: {
                const auto tools = allDrawingTools();
                run(cmd::ChooseTool{tools[in_.below(tools.size())]});
                break;
            }
            case 6: {
                const auto& categories = PinCatalog::categories();
                // Relies on the catalogue having categories and each category having items, as
                // below(0) would still answer 0.
                const auto& items = categories[in_.below(categories.size())].items;
                run(cmd::ChoosePin{items[in_.below(items.size())].name});
                break;
            }
            case 7:
                // Runs from -1 to 4, past both ends of the three pages. The cast comes before the
                // subtraction because an unsigned 0 - 1 would wrap around.
                run(cmd::GoToPage{static_cast<std::int64_t>(in_.below(6)) - 1});
                break;
            case 8:
                run(cmd::Undo{});
                break;
            case 9:
                run(cmd::Redo{});
                break;
            case 10:
                run(cmd::Clone{});
                break;
            case 11:
                run(cmd::Delete{});
                break;
            case 12:
                run(cmd::ChooseColor{in_.flag()
                                         ? std::string(kColors[in_.below(std::size(kColors))])
                                         : in_.text(8)});
                break;
            case 13:
                run(cmd::SetFill{in_.flag()});
                break;
            case 14:
                run(cmd::SetBorder{in_.flag()});
                break;
            case 15:
                // Ordinary numbers give widths from -16 to about 143, so negative ones are tried
                // as well.
                run(cmd::SetWidth{in_.number() / 8});
                break;
            case 16:
                run(cmd::StartCalibration{});
                break;
            case 17:
                control();
                break;
            case 18:
                textPrompt();
                break;
            default:
                scalePrompt();
                break;
        }
    }

    // Keeps a view of the input, not a copy, so the input must outlive the session.
    ByteReader in_;
    testing::FakeEditorHost host_;
    EditorState state_;  // after host_: a scheduled long press refers to it
};

}  // namespace

void checkEditorReplay(std::string_view input) {
    Session(input).run();
}

}  // namespace kestrin::fuzz
