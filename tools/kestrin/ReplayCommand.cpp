// kestrin replay: runs a script of editor events against a drawing, as an engineer's fingers
// and taps would, and prints the editor's state and document as JSON.
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>
#include <iostream>

#include "GuiRuntime.h"
#include "ReplayHost.h"
#include "Subcommands.h"
#include "canvas/CanvasRenderer.h"
#include "editor/ChromeControls.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "model/AnnotationsEnvelope.h"
#include "model/PinCatalog.h"
#include "model/User.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::cli {
namespace {

// The event forms listed here are taken apart in runEvent, commandOf and controlCommand; a new
// event needs its place in both the code and this text.
constexpr const char* kHelp =
    "usage: kestrin replay SESSION.json [--frame PNG]\n"
    "\n"
    "Runs the editor events of SESSION.json against its drawing, with the real text metrics\n"
    "and page rendering and a virtual clock, and prints one JSON object: the document, the\n"
    "editor's state with the toolbar's derived values, and the status line.\n"
    "\n"
    "SESSION.json: {\"drawing\": a drawing record (a relative localFilePath is relative to the\n"
    "session file), \"user\": a user or null, \"canvas\": [width, height] (default [1200, 900]),\n"
    "\"events\": [...]}. Events: {\"drag\": [[x, y], {\"wait\": s}, ...]} (canvas points),\n"
    "{\"pinch\": [scale, ...]}, {\"tool\": RAW}, {\"pin\": ITEM}, {\"page\": N}, {\"undo\": 1},\n"
    "{\"redo\": 1}, {\"clone\": 1}, {\"delete\": 1}, {\"color\": HEX}, {\"fill\": BOOL},\n"
    "{\"border\": BOOL}, {\"width\": N}, {\"calibrate\": 1}, {\"control\": move | continuous |\n"
    "rotateView | focus | tools | fitPage}, {\"textPrompt\": withBorder | noBorder | cancel,\n"
    "\"input\": TEXT}, {\"scalePrompt\": set | cancel, \"input\": TEXT}.\n"
    "\n"
    "options:\n"
    "  --frame PNG   also write the last frame of the canvas, at the canvas size\n"
    "  -h, --help    show this help\n"
    "\n"
    "Exit status: 0 done, 1 the frame could not be written, 2 a wrong command line, a file that\n"
    "cannot be read, or a bad event (the message names its index).\n";

// Raised while an event is read or run. runReplay catches this type and passes its message on as a
// CommandError, so the helpers below need only the index and not the session's path.
class EventError : public std::runtime_error {
public:
    // The index is the position in the "events" list counted from 0, so the message for the third
    // event begins "event 2: ".
    EventError(std::size_t index, const std::string& problem)
        : std::runtime_error("event " + std::to_string(index) + ": " + problem) {}
};

// All that one run changes. loadSession fills it, the events work on it, and outputJson and
// writeFrame only read it at the end.
struct Replay {
    editor::EditorState state;
    ReplayHost host;
    // Used when the session names no canvas. The same size goes with each drag command and sets
    // the size of the frame, so that points and picture agree.
    editor::SizeValue canvas{1200, 900};
};

namespace cmd = editor::command;

// Each event reaches the editor through this call, which pairs the state with the host that serves
// it.
void run(Replay& r, const editor::EditorCommand& command) {
    editor::apply(r.state, r.host, command);
}

// Takes exactly two JSON numbers, whole or not: [10, 20.5] passes, [10] and ["10", 20] do not. The
// index serves only the error message.
editor::CanvasPoint pointOf(const Json& value, std::size_t index) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw EventError(index, "a drag point must be [x, y] or {\"wait\": seconds}");
    }
    return {value[0].get<double>(), value[1].get<double>()};
}

// Each DragMove carries the first point as well as the current one, as a gesture reports its
// start. [[10, 10], {"wait": 1}, [50, 10]] gives a move from 10,10 to 10,10, one second on the
// clock, a move from 10,10 to 50,10, and a DragEnd with those same last two points.
void runDrag(Replay& r, const Json& steps, std::size_t index) {
    if (!steps.is_array() || steps.empty()) throw EventError(index, "drag needs a list of points");
    std::optional<editor::CanvasPoint> start;
    editor::CanvasPoint last;
    for (const Json& step : steps) {
        // Time passes while the finger is still down, so a delayed action such as the long press
        // can fall due between two moves. A wait sends no command and leaves both points as they
        // are.
        if (const Json* wait = member(step, "wait")) {
            const auto seconds = readDouble(wait);
            // Zero is allowed; a negative wait would turn the clock back.
            if (!seconds || *seconds < 0) throw EventError(index, "wait needs seconds >= 0");
            r.host.advanceClock(*seconds);
            continue;
        }
        last = pointOf(step, index);
        // The first point becomes the start and is also sent as a move of no distance. A list of
        // one point is therefore a tap: one DragMove and one DragEnd at the same place.
        if (!start) start = last;
        run(r, cmd::DragMove{*start, last, r.canvas});
    }
    // A list of waits alone gets this far without a start. The check has to stand before DragEnd,
    // which reads both start and last.
    if (!start) throw EventError(index, "drag needs at least one point");
    run(r, cmd::DragEnd{*start, last, r.canvas});
}

// Compares the whole name, upper and lower case included, with each item of each category.
// commandOf asks this first, so a misspelt pin stops the replay and never reaches the editor.
bool isPinCatalogItem(const std::string& name) {
    for (const auto& category : PinCatalog::categories()) {
        for (const auto& item : category.items) {
            if (item.name == name) return true;
        }
    }
    return false;
}

// The last argument is the event's name for the message, as in "event 3: color needs a string".
std::string stringValue(const Json& value, std::size_t index, const char* what) {
    if (!value.is_string()) throw EventError(index, std::string(what) + " needs a string");
    return value.get<std::string>();
}

// Strict about the type: 1, 0 and "true" are refused and not converted.
bool boolValue(const Json& value, std::size_t index, const char* what) {
    if (!value.is_boolean()) throw EventError(index, std::string(what) + " needs true or false");
    return value.get<bool>();
}

// Both tests are needed, since the JSON library does not treat true and 1 as equal. {"undo": 2} is
// refused, not run twice; two steps back take two events.
void requireOne(const Json& value, std::size_t index, const char* what) {
    if (!(value == 1 || value == true)) throw EventError(index, std::string(what) + " takes 1");
}

// A prompt's typed text, when the event carries one, goes in before its button.
void typeInput(Replay& r, const Json& event, std::size_t index, bool scale) {
    // Without "input" the prompt keeps the text it holds; an empty string counts as input and is
    // typed.
    const Json* input = member(event, "input");
    if (!input) return;
    std::string text = stringValue(*input, index, "input");
    if (scale) {
        run(r, cmd::TypeScale{std::move(text)});
    } else {
        run(r, cmd::TypeText{std::move(text)});
    }
}

// These commands carry no value, so the name is the whole choice. An unknown one is shown as JSON
// with its quotes: event 4: unknown control "zoom".
editor::EditorCommand controlCommand(const Json& arg, std::size_t index) {
    const std::string control = stringValue(arg, index, "control");
    if (control == "move") return cmd::ChooseMove{};
    if (control == "continuous") return cmd::ToggleContinuousLine{};
    if (control == "rotateView") return cmd::RotateView{};
    if (control == "focus") return cmd::ToggleFocusMode{};
    if (control == "tools") return cmd::ToggleToolsMenu{};
    if (control == "fitPage") return cmd::FitPage{};
    throw EventError(index, "unknown control " + arg.dump());
}

// The command of a one-step event.
editor::EditorCommand commandOf(const std::string& name, const Json& arg, std::size_t index) {
    // The branches down to "control" read a value and check its type. The taps after them accept
    // only 1 or true.
    if (name == "tool") {
        const auto tool = drawingToolFromRawValue(stringValue(arg, index, "tool"));
        if (!tool) throw EventError(index, "unknown tool " + arg.dump());
        return cmd::ChooseTool{*tool};
    }
    if (name == "pin") {
        const std::string item = stringValue(arg, index, "pin");
        // The message quotes the value as it stands in the session, so stray spaces in a name
        // show.
        if (!isPinCatalogItem(item)) throw EventError(index, "no pin named " + arg.dump());
        return cmd::ChoosePin{item};
    }
    if (name == "page") {
        // The second test holds this to JSON numbers, so a quoted "2" is refused. No range is
        // checked here: GoToPage receives the number as it was given.
        const auto page = decodeIntValue(&arg);
        if (!page || !arg.is_number()) throw EventError(index, "page needs a whole number");
        return cmd::GoToPage{*page};
    }
    // Only the type is checked; the text goes on to the editor as written.
    if (name == "color") return cmd::ChooseColor{stringValue(arg, index, "color")};
    if (name == "fill") return cmd::SetFill{boolValue(arg, index, "fill")};
    if (name == "border") return cmd::SetBorder{boolValue(arg, index, "border")};
    if (name == "width") {
        const auto width = readDouble(&arg);
        if (!width) throw EventError(index, "width needs a number");
        return cmd::SetWidth{*width};
    }
    if (name == "control") return controlCommand(arg, index);
    // The name is matched before the value is looked at. {"undo": 5} therefore fails with "undo
    // takes 1", while {"undoo": 1} runs through the table and ends as an unknown event.
    const std::pair<const char*, editor::EditorCommand> taps[] = {
        {"undo", cmd::Undo{}},
        {"redo", cmd::Redo{}},
        {"clone", cmd::Clone{}},
        {"delete", cmd::Delete{}},
        {"calibrate", cmd::StartCalibration{}}};
    for (const auto& [tap, command] : taps) {
        if (name != tap) continue;
        requireOne(arg, index, tap);
        return command;
    }
    throw EventError(index, "unknown event " + Json(name).dump());
}

// Settles the event's shape and kind first, then turns it into one or more commands. Commands that
// ran before an error stay applied, but runReplay then stops without printing a result.
void runEvent(Replay& r, const Json& event, std::size_t index) {
    if (!event.is_object() || event.empty()) throw EventError(index, "not an event object");
    const bool isPrompt = event.contains("textPrompt") || event.contains("scalePrompt");
    // Two keys are accepted only for a prompt with its "input". {"textPrompt": "noBorder",
    // "input": "Door 4"} passes; {"undo": 1, "redo": 1} does not, nor do both prompts in one
    // event.
    if (event.size() != 1 && !(isPrompt && event.size() == 2 && event.contains("input"))) {
        throw EventError(index, "an event has exactly one kind");
    }
    // The key lives in the event itself; items() would hand out a reference into a temporary.
    const std::string& kind = event.begin().key();
    // In a prompt with text the first key may be "input", so the first key cannot name the kind
    // there and the prompt is looked up by its own key.
    const std::string name =
        isPrompt ? (event.contains("textPrompt") ? "textPrompt" : "scalePrompt") : kind;
    const Json& arg = event.at(name);
    if (name == "drag") {
        runDrag(r, arg, index);
    } else if (name == "pinch") {
        if (!arg.is_array()) throw EventError(index, "pinch needs a list of scales");
        // Each scale is a step of one gesture, and a single PinchEnd closes it. An empty list
        // sends the PinchEnd alone.
        for (const Json& scale : arg) {
            const auto s = readDouble(&scale);
            if (!s) throw EventError(index, "pinch scales are numbers");
            run(r, cmd::Pinch{*s});
        }
        run(r, cmd::PinchEnd{});
    } else if (name == "textPrompt") {
        const std::string button = stringValue(arg, index, "textPrompt");
        if (button != "withBorder" && button != "noBorder" && button != "cancel") {
            throw EventError(index, "textPrompt is withBorder, noBorder or cancel");
        }
        // The text goes in before the button because CommitText carries only the border choice,
        // not the text. It is typed before a cancel too.
        typeInput(r, event, index, false);
        if (button == "cancel") {
            run(r, cmd::CancelText{});
        } else {
            run(r, cmd::CommitText{button == "withBorder"});
        }
    } else if (name == "scalePrompt") {
        const std::string button = stringValue(arg, index, "scalePrompt");
        if (button != "set" && button != "cancel") {
            throw EventError(index, "scalePrompt is set or cancel");
        }
        // SetScale carries no number, so the typed distance has to be in the prompt before it
        // runs.
        typeInput(r, event, index, true);
        if (button == "cancel") {
            run(r, cmd::CancelScale{});
        } else {
            run(r, cmd::SetScale{});
        }
    } else {
        run(r, commandOf(name, arg, index));
    }
}

// A plain [x, y] pair, the same form a drag event uses for its points.
Json pointJson(const editor::PagePoint& p) {
    return Json::array({p.x, p.y});
}
Json sizeJson(const editor::SizeValue& s) {
    return Json::array({s.width, s.height});
}

// An empty value becomes null and the key stays in the output, so a reader finds the same keys
// after each run. It suits types the JSON library can convert itself; points and guides have
// functions of their own.
template <typename T>
Json optionalJson(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// No guide gives null; a guide without aligned peers gives an empty list there, not null.
Json guideJson(const std::optional<editor::SmartAlignmentGuide>& guide) {
    if (!guide) return nullptr;
    Json peers = Json::array();
    for (const auto& p : guide->alignedPeers) {
        peers.push_back({{"cx", p.cx}, {"cy", p.cy}, {"halfW", p.halfW}, {"halfH", p.halfH}});
    }
    return {{"isHorizontalLevel", guide->isHorizontalLevel},
            {"isSnapped", guide->isSnapped},
            {"refCx", guide->refCx},
            {"refCy", guide->refCy},
            {"refBottomY", guide->refBottomY},
            {"refRightX", guide->refRightX},
            {"targetCx", guide->targetCx},
            {"targetCy", guide->targetCy},
            {"targetLeftX", guide->targetLeftX},
            {"targetTopY", guide->targetTopY},
            {"targetBottomY", guide->targetBottomY},
            {"targetRightX", guide->targetRightX},
            {"distancePx", guide->distancePx},
            {"alignedPeers", peers}};
}

// Takes the result from the state as the last event left it and changes nothing. The values under
// "chrome" are derived anew by chromeValues, so they always belong to the state printed beside
// them.
Json outputJson(const Replay& r) {
    const auto& s = r.state;
    const editor::ChromeValues chrome = editor::chromeValues(s);
    // Each entry is a pair that starts with a string, which is how the JSON library knows to build
    // an object and not an array. The undo and redo stacks appear by depth only.
    Json editorJson = {
        {"currentPage", s.document.currentPage},
        {"totalPages", s.document.totalPages},
        {"activeTool", rawValue(s.style.activeTool)},
        {"selectionManipMode", rawValue(s.selection.selectionManipMode)},
        {"selectedElement",
         s.selection.selectedElement
             ? Json{{"type", editor::elementKindName(s.selection.selectedElement->kind)},
                    {"index", s.selection.selectedElement->index}}
             : Json(nullptr)},
        {"drawColorHex", s.style.drawColorHex},
        {"fillShape", s.style.fillShape},
        {"textHasBorder", s.style.textHasBorder},
        {"lineWidthPx", s.style.lineWidthPx},
        {"selectedPinBaseType", s.style.selectedPinBaseType},
        {"continuousLineMode", s.style.continuousLineMode},
        {"lastLineEnd", s.style.lastLineEnd ? pointJson(*s.style.lastLineEnd) : Json(nullptr)},
        {"rulerTotalMeters", s.style.rulerTotalMeters},
        {"zoomScale", s.view.zoomScale},
        {"lastZoomScale", s.view.lastZoomScale},
        {"panOffset", sizeJson(s.view.panOffset)},
        {"lastPanOffset", sizeJson(s.view.lastPanOffset)},
        {"rotationAngle", s.view.rotationAngle},
        {"isFocusMode", s.chrome.isFocusMode},
        {"showBottomToolsMenu", s.chrome.showBottomToolsMenu},
        {"undoDepth", s.document.undoStack.size()},
        {"redoDepth", s.document.redoStack.size()},
        {"scaleRatio", optionalJson(s.document.scaleRatio)},
        {"showTextPrompt", s.prompts.showTextPrompt},
        {"editingTextIndex", optionalJson(s.prompts.editingTextIndex)},
        {"textPromptInput", s.prompts.textPromptInput},
        {"pendingTextPt", pointJson(s.prompts.pendingTextPt)},
        {"showScalePrompt", s.prompts.showScalePrompt},
        {"pendingScalePxDist", s.prompts.pendingScalePxDist},
        {"scaleMetersInput", s.prompts.scaleMetersInput},
        {"isCalibratingScale", s.prompts.isCalibratingScale},
        {"smartAlignmentGuide", guideJson(s.selection.smartAlignmentGuide)},
        {"chrome",
         {{"currentColor", chrome.currentColor},
          {"colorName", chrome.colorName},
          {"fillOn", chrome.fillOn},
          {"borderOn", chrome.borderOn},
          {"moveActive", chrome.moveActive},
          {"currentWidth", chrome.currentWidth},
          {"cloneEnabled", chrome.cloneEnabled},
          {"deleteEnabled", chrome.deleteEnabled},
          {"lineLike", chrome.lineLike}}},
    };
    // Serialized by the same code that writes the app's document and then parsed again, so that it
    // sits in the output as JSON and not as one long string. Text that did not parse would show as
    // an empty object.
    const std::string document = AnnotationsEnvelope::serialize(s.document.allPagesAnnotations);
    return {{"document", parseJsonText(document).value_or(Json::object())},
            {"editor", editorJson},
            {"statusBannerMessage", optionalJson(r.host.statusMessage)}};
}

bool writeFrame(const Replay& r, const std::string& path) {
    const QSize size(std::max(1, static_cast<int>(std::lround(r.canvas.width))),
                     std::max(1, static_cast<int>(std::lround(r.canvas.height))));
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the whole of it is filled before drawing.
    frame.fill(QColor::fromRgbF(0.04f, 0.06f, 0.11f));  // the editor's screen background
    {
        // Lives in a block of its own so that painting has ended before the image is written. The
        // context uses the painter and, declared after it, is destroyed first.
        QPainter painter(&frame);
        services::QtGraphicsContext context(painter);
        canvas::drawCanvas(context, r.state, r.canvas);
    }
    // False when the file cannot be written, which runReplay turns into exit status 1.
    return QImageWriter(QString::fromStdString(path), "png").write(frame);
}

// Fills the Replay from everything in the session except its events, and throws CommandError on a
// part it cannot use. It has to run before loadDrawingData, which works on the state made here.
void loadSession(Replay& r, const std::string& sessionPath, const Json& session) {
    if (!session.is_object()) throw CommandError(sessionPath + ": not a JSON object");
    const Json* drawingJson = member(session, "drawing");
    const auto drawing = drawingJson ? DrawingRecord::fromJson(*drawingJson) : std::nullopt;
    if (!drawing) throw CommandError(sessionPath + ": \"drawing\" must be a drawing object");
    DrawingRecord record = *drawing;
    if (record.localFilePath && !record.localFilePath->empty()) {
        const std::filesystem::path file(*record.localFilePath);
        // For the session "runs/a/session.json" the path "../plan.pdf" becomes "runs/plan.pdf",
        // wherever the tool was started. Absolute paths are left alone, and a missing or empty one
        // stays as it is.
        if (file.is_relative()) {
            record.localFilePath = (std::filesystem::path(sessionPath).parent_path() / file)
                                       .lexically_normal()
                                       .string();
        }
    }
    // A missing user and null both leave the host without a user id; anything else must parse as a
    // user. Only the id is kept.
    if (const Json* user = member(session, "user"); user && !user->is_null()) {
        const auto parsed = User::fromJson(*user);
        if (!parsed) throw CommandError(sessionPath + ": \"user\" must be a user object or null");
        r.host.userId = parsed->id;
    }
    if (const Json* canvas = member(session, "canvas")) {
        // A value of the wrong shape is turned into 0, so that it fails the range check below and
        // needs no message of its own: [1200] gives 0 by 0.
        const bool pair = canvas->is_array() && canvas->size() == 2;
        const double w = pair ? readDouble(&(*canvas)[0]).value_or(0) : 0;
        const double h = pair ? readDouble(&(*canvas)[1]).value_or(0) : 0;
        // The upper limit also bounds the frame, which takes four bytes a pixel: 1 GiB at 16384 by
        // 16384.
        if (w < 1 || h < 1 || w > 16384 || h > 16384) {
            throw CommandError(sessionPath +
                               ": \"canvas\" must be [width, height] from 1 to 16384");
        }
        r.canvas = {w, h};
    }
    // Comes last because the state is built from the record, whose file path must be settled by
    // then.
    r.state = editor::makeEditorState(record);
}

// Standard output gets either the complete JSON object or, after an error, nothing: the printing
// waits until the events have run and the frame, if asked for, is written.
int runReplay(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {"--frame"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 1) throw CommandError("takes exactly one SESSION.json");
    const std::string sessionPath = parsed.positional.front();
    const auto session = parseJsonText(readInput(sessionPath));
    if (!session) throw CommandError(sessionPath + ": not JSON");

    // Stands before the Replay is made, since its host holds the Qt text metrics.
    ensureGuiRuntime();
    Replay replay;
    loadSession(replay, sessionPath, *session);
    // Loaded before the first event, so the events meet the drawing's own document. A session
    // without "events" is valid and shows the state right after loading.
    editor::loadDrawingData(replay.state, replay.host);
    if (const Json* events = member(*session, "events")) {
        if (!events->is_array()) throw CommandError(sessionPath + ": \"events\" must be a list");
        for (std::size_t i = 0; i < events->size(); ++i) {
            // The first bad event ends the replay; later ones are not tried.
            try {
                runEvent(replay, (*events)[i], i);
            } catch (const EventError& error) {
                throw CommandError(error.what());
            }
        }
    }
    // Taken before the frame is drawn, so asking for a picture cannot alter the JSON.
    const Json output = outputJson(replay);
    if (const auto frame = parsed.options.find("--frame"); frame != parsed.options.end()) {
        if (!writeFrame(replay, frame->second)) {
            std::cerr << "kestrin replay: cannot write " << frame->second << '\n';
            return 1;
        }
    }
    std::cout << dumpCompact(output) << '\n';
    return 0;
}

}  // namespace

const Subcommand kReplayCommand{"replay", "run editor events against a drawing", kHelp, runReplay};

}  // namespace kestrin::cli
