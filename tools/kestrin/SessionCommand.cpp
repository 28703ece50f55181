// kestrin session: starts the app's state object as the app does (over a data folder, with
// the platform's credential store) and runs sign-in, sync, opening, importing and saving
// steps against it, each to its end, printing the state where asked. Lets scripts and
// integration tests play a phone.
#include "SessionCommand.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GuiRuntime.h"
#include "SessionPhotos.h"
#include "app/DrawingsViewModel.h"
#include "app/ViewModelStateJson.h"
#include "editor/EditorDocument.h"
#include "editor/SavedCopy.h"
#include "model/AnnotationsEnvelope.h"
#include "model/JsonFields.h"
#include "model/StoredMarkups.h"
#include "services/drawing/QtTextMetrics.h"
#include "services/network/KestrinApiClient.h"
#include "services/revision/RevisionFollowUp.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/KeychainSecureStore.h"
#include "state/RevisionTexts.h"

namespace kestrin::cli {
namespace {

// Printed for -h and --help, and also handed to kSessionCommand. The steps described here have to
// agree with stepArity(), which fixes how many words each one takes, and with the branches of
// runStep(), which carry them out.
constexpr const char* kHelp =
    "usage: kestrin session [--data-dir DIR] STEP...\n"
    "\n"
    "Starts the app's state as the app does at launch (the drawings manifest, the cached\n"
    "user and its sync, the update check) with the data under DIR, then runs the steps in\n"
    "order; each step waits for its operation and for everything that operation started.\n"
    "Secrets go to the platform's credential store; without one they stay unset.\n"
    "\n"
    "steps:\n"
    "  login URL EMAIL PASSWORD  sign in and sync\n"
    "  offline                   work offline (the cached user, or the offline user)\n"
    "  logout                    sign out\n"
    "  sync                      sync the drawing list with the server\n"
    "  check-update              ask the server for a newer app version\n"
    "  open LOCAL_ID             open the first listed drawing with that local id,\n"
    "                            downloading its blueprint when it is not on the device;\n"
    "                            the first open of a new blueprint revision compares it\n"
    "                            with the previous one as the editor does: the markups\n"
    "                            follow their sheets (saved on the device) and `state`\n"
    "                            then carries \"revisionReview\" (the notice, the markups in\n"
    "                            changed areas, each page's comparison)\n"
    "  issue-revision LOCAL_ID FILE\n"
    "                            issue FILE as the drawing's new blueprint revision (a\n"
    "                            manager's \"Issue new revision…\")\n"
    "  import FILE PROJECT_ID PROJECT_NAME\n"
    "                            import a PDF or image file into that project\n"
    "  save-phone DOC [SCALE]    save the open drawing's markups (the annotation document\n"
    "                            DOC, - for standard input) on the device, with the scale\n"
    "                            in page pixels per metre (none: keep the drawing's own).\n"
    "                            DOC holds the markups as the engineer left them in the\n"
    "                            editor; when the drawing was updated since it was opened\n"
    "                            or last saved (by a sync or a save's result), the update\n"
    "                            comes into them as the editor merges it\n"
    "  save-cloud DOC [SCALE]    the same, then merge with the server's markups and send\n"
    "                            (none: send no scale)\n"
    "  save-cloud-adding DOC [SCALE]\n"
    "                            save-cloud with DOC's markups added, page by page, to\n"
    "                            the open drawing's own, as an engineer adds them in the\n"
    "                            editor to what it shows\n"
    "  add-to-project LOCAL_ID PROJECT_ID\n"
    "                            add the import with that local id to a project of the\n"
    "                            company (a manager's or an admin's): its blueprint, then\n"
    "                            its markups go up, and it becomes that server drawing\n"
    "  rename LOCAL_ID NAME      rename an import\n"
    "  delete LOCAL_ID           delete an import and its file\n"
    "  remove-local LOCAL_ID upload|discard\n"
    "                            remove a downloaded drawing's file from the device; its\n"
    "                            changes not on the server go up first (upload) or are\n"
    "                            dropped (discard)\n"
    "  close                     leave the editor without saving\n"
    "  state                     print the state as one line of JSON\n"
    "  photos                    print the open drawing's photo markers as one line of JSON,\n"
    "                            {\"photos\":[{\"page\",\"caption\",\"url\",\"file\"}]}, each\n"
    "                            picture downloaded first when it is not on the device (file\n"
    "                            is where it is, \"\" when it could not be had)\n"
    "\n"
    "options:\n"
    "  --data-dir DIR  where settings and blueprints live (default: $KESTRIN_DATA_DIR, else\n"
    "                  the platform's locations)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit status: 0 when every step ran, whatever the server answered (the outcome is in\n"
    "the state's statusBannerMessage); 2 a wrong command line or a step that cannot run (no\n"
    "open drawing to save, an unknown local id, an unreadable DOC).\n";

// One step as parseSteps() read it. runStep() indexes arguments without checking their number, so
// a Step must hold exactly as many as stepArity() gives for its name.
struct Step {
    std::string name;
    std::vector<std::string> arguments;
    // Empty both when SCALE was left out and when it was given as none; the two cannot be told
    // apart later.
    std::optional<double> scaleRatio;  // save steps only
};

// Each step's name and the number of words it always takes.
const std::map<std::string, std::size_t>& stepArity() {
    // The optional SCALE of the save steps is not counted here, because parseSteps() takes it
    // separately. A new step needs an entry here and a branch in runStep(): with the entry alone
    // it would be accepted and then do nothing.
    static const std::map<std::string, std::size_t> arity{
        {"login", 3},        {"offline", 0},
        {"logout", 0},       {"sync", 0},
        {"check-update", 0}, {"open", 1},
        {"import", 3},       {"save-phone", 1},
        {"save-cloud", 1},   {"save-cloud-adding", 1},
        {"close", 0},        {"state", 0},
        {"rename", 2},       {"add-to-project", 2},
        {"delete", 1},       {"remove-local", 2},
        {"photos", 0},       {"issue-revision", 2},
    };
    return arity;
}

bool isStepName(const std::string& word) {
    return stepArity().count(word) != 0;
}

std::optional<double> scaleWord(const std::string& word) {
    if (word == "none") return std::nullopt;
    const std::optional<double> ratio = parseDecimalNumber(word);
    if (!ratio) throw CommandError("SCALE must be a number or none, not '" + word + "'");
    return ratio;
}

// Splits the whole command line before any step runs, so a misspelt name or a missing word near
// the end stops the command before the first sign-in or import. What the words mean (a local id, a
// PROJECT_ID, a DOC) is checked only when the step itself runs.
std::vector<Step> parseSteps(const std::vector<std::string>& words) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < words.size();) {
        const auto arity = stepArity().find(words[i]);
        if (arity == stepArity().end()) throw CommandError("unknown step '" + words[i] + "'");
        Step step{words[i], {}, std::nullopt};
        ++i;
        // i already stands past the step's name and is at most words.size(), so the unsigned
        // subtraction cannot wrap. With "import plan.pdf 7" two words are left where three are
        // needed, and the step is refused.
        if (words.size() - i < arity->second) {
            throw CommandError("step " + step.name + " needs " + std::to_string(arity->second) +
                               " argument(s)");
        }
        // Arguments are taken by count alone, whatever they look like: in "open state" the word
        // state is a local id and not the next step.
        step.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i),
                              words.begin() + static_cast<std::ptrdiff_t>(i + arity->second));
        i += arity->second;
        const bool saves = step.name.starts_with("save-");
        // An optional SCALE: a following step name starts the next step instead.
        if (saves && i < words.size() && !isStepName(words[i]))
            step.scaleRatio = scaleWord(words[i++]);
        steps.push_back(std::move(step));
    }
    if (steps.empty()) throw CommandError("no STEP given; try 'kestrin session --help'");
    return steps;
}

// Called while a step runs, so a bad PROJECT_ID is reported only after the earlier steps have
// taken effect.
std::int64_t projectIdWord(const std::string& word) {
    const std::optional<std::int64_t> id = parseDecimalInt(word);
    if (!id) throw CommandError("PROJECT_ID must be an integer, not '" + word + "'");
    return *id;
}

// The drawing's own markups with `added` appended, page by page and kind by kind.
PageMap withMarkupsOf(const DrawingRecord& drawing, const PageMap& added) {
    PageMap pages = storedMarkups(drawing.annotationsData);
    for (auto& [number, page] : added) {
        // operator[] creates the page when the drawing has no markups on it yet. The added markups
        // go behind the stored ones, which keep their indexes: two stored pins and one added make
        // three, the added one at index 2. Nothing is compared, so a markup that is in both
        // appears twice.
        PageAnnotations& into = pages[number];
        const auto append = [](auto& to, auto& from) {
            to.insert(to.end(), std::make_move_iterator(from.begin()),
                      std::make_move_iterator(from.end()));
        };
        append(into.pins, page.pins);
        append(into.texts, page.texts);
        append(into.shapes, page.shapes);
        append(into.photos, page.photos);
    }
    return pages;
}

// What the editor would hold of the open drawing: the record it loaded or last saved, and that
// record's markups as its copy.
struct EditorCopy {
    // The record as the editor last took it. withNewerRecord() compares the open drawing with it
    // to find out whether an update has come in since.
    DrawingRecord record;
    editor::SavedCopy saved;
    // What the first open of a new blueprint revision found (revisionReviewJson), for `state`.
    std::optional<Json> revisionReview;
};

// The editor state is built only to derive the saved copy and is then dropped. Markups and scale
// must be set before savedCopyOfLoaded() looks at it. The result carries no revisionReview, so
// remaking the copy also forgets what an earlier open found.
EditorCopy editorCopyOf(const DrawingRecord& record) {
    editor::EditorState state = editor::makeEditorState(record);
    state.document.allPagesAnnotations = storedMarkups(record.annotationsData);
    state.document.scaleRatio = record.scaleRatio;
    return EditorCopy{record, editor::savedCopyOfLoaded(state), std::nullopt};
}

// Flattens the flagged markups, which are grouped by page, into one array in which each entry
// names its own page: two on page 1 and one on page 3 give three entries.
Json revisionReviewJson(const services::RevisionFollowUp& followUp) {
    Json flagged = Json::array();
    for (const auto& [page, refs] : followUp.flagged) {
        for (const editor::SelectedElementRef& ref : refs) {
            flagged.push_back(Json{{"page", page},
                                   {"kind", std::string(editor::elementKindName(ref.kind))},
                                   {"index", ref.index}});
        }
    }
    // comparisonJson() returns text, so it is parsed again and only its "pages" value is taken;
    // put in as it is, it would end up as a quoted string inside the JSON.
    return Json{{"notice", followUp.notice},
                {"moved", followUp.moved},
                {"header", state::changedAreasHeader(followUp.flaggedCount)},
                {"flaggedCount", followUp.flaggedCount},
                {"flagged", std::move(flagged)},
                {"pages", Json::parse(revision::comparisonJson(followUp.pages))["pages"]}};
}

// The first open of a new blueprint revision, as the editor makes it: the markups follow
// their sheets and are saved on the device as one change, the revision no longer waits to be
// compared, and what was found is kept for `state`.
void followNewRevision(app::DrawingsViewModel& viewModel, std::optional<EditorCopy>& editor) {
    const auto& active = viewModel.activeDrawing();
    // Without a blueprint on the device there is nothing to compare. The revision then keeps
    // waiting, since revisionToCompare is cleared only further down.
    if (!active || !active->revisionToCompare || !active->localFilePath) return;
    // A copy, because active refers to the view model's own record: the cleared flag should reach
    // that record only through the save below.
    DrawingRecord drawing = *active;
    const services::QtTextMetrics measurer;
    auto followed =
        services::followRevision(drawing, storedMarkups(drawing.annotationsData), measurer);
    // A refused comparison does not fail the step. The reason goes to standard error, which keeps
    // standard output for the JSON lines, and the markups and the waiting flag stay as they were,
    // so a later open can try again.
    if (const auto* refusal = std::get_if<services::ComparisonRefusal>(&followed)) {
        std::cerr << "kestrin session: revision not compared: " << refusal->reason << '\n';
        return;
    }
    const auto& followUp = std::get<services::RevisionFollowUp>(followed);
    // Cleared before the save, so that the flag and the moved markups are stored as one change. If
    // the flag stayed set, the next open would put the already moved markups through the
    // comparison again.
    drawing.revisionToCompare = false;
    viewModel.saveAnnotationsToPhone(drawing, followUp.markups, std::nullopt);
    QCoro::waitFor(viewModel.idle());
    // The save has changed the record, so the copy runStep() made a moment ago is out of date.
    // Left alone, it would make the next save treat this change as an update from elsewhere. The
    // new copy starts without a review, which is why the review is set after it.
    if (viewModel.activeDrawing()) editor = editorCopyOf(*viewModel.activeDrawing());
    if (editor) editor->revisionReview = revisionReviewJson(followUp);
}

// The engineer's `pages` (edited from what the editor loaded) once the editor has taken the
// open drawing's newer record, as the app's editor does when a record arrives.
PageMap withNewerRecord(const EditorCopy& copy, const DrawingRecord& newer, PageMap pages) {
    // When nothing has arrived since the editor took its record, the engineer's pages are used
    // exactly as given.
    if (copy.record == newer) return pages;
    // Rebuilds the editor as it stood before the update: the old record, the engineer's pages in
    // place of the stored markups, and the scale from the saved copy. takeNewerRecord() then
    // brings the newer record into that state.
    editor::EditorState state = editor::makeEditorState(copy.record);
    state.document.allPagesAnnotations = std::move(pages);
    state.document.scaleRatio = copy.saved.scaleRatio;
    // The caller's copy is const and stays as it was; runStep() replaces it as a whole once the
    // save is done.
    editor::SavedCopy saved = copy.saved;
    editor::takeNewerRecord(state, saved, newer);
    // The explicit move is needed because a member of a local variable is not moved on return by
    // itself.
    return std::move(state.document.allPagesAnnotations);
}

// The first listed drawing with that local id; a step naming no listed drawing cannot run.
const DrawingRecord& listed(const app::DrawingsViewModel& viewModel, const std::string& localId) {
    // If several drawings share the local id, the first in the list wins. The returned reference
    // points into the view model's list and is good only until that list changes.
    const auto& drawings = viewModel.drawings();
    const auto found = std::find_if(drawings.begin(), drawings.end(),
                                    [&](const DrawingRecord& d) { return d.localId == localId; });
    if (found == drawings.end()) throw CommandError("no drawing with local id '" + localId + "'");
    return *found;
}

// Two waits are needed: the first ends with the operation itself, the second with whatever it set
// going in the background. QCoro::waitFor() runs an event loop meanwhile, so replies and timers
// are still handled.
void finish(app::DrawingsViewModel& viewModel, QCoro::Task<> operation) {
    QCoro::waitFor(std::move(operation));
    QCoro::waitFor(viewModel.idle());
}

// Runs one step to its end and then brings the editor copy into line with the open drawing. During
// the step, editor still describes the state before it, which the save steps depend on to notice
// updates.
void runStep(app::DrawingsViewModel& viewModel, std::optional<EditorCopy>& editor, const Step& step,
             const services::AppPaths& paths) {
    const auto& a = step.arguments;
    const auto text = [](const std::string& word) { return QString::fromStdString(word); };
    if (step.name == "login") {
        finish(viewModel, viewModel.login(text(a[0]), text(a[1]), text(a[2])));
    } else if (step.name == "offline") {
        // This call, like logout, rename, close and save-phone, is not a task that can be awaited;
        // the wait after the branches covers any work it starts.
        viewModel.enterOfflineMode();
    } else if (step.name == "logout") {
        viewModel.logout();
    } else if (step.name == "sync") {
        finish(viewModel, viewModel.syncWithServer());
    } else if (step.name == "check-update") {
        finish(viewModel, viewModel.checkForAppUpdate());
    } else if (step.name == "open") {
        finish(viewModel, viewModel.downloadAndOpenDrawing(listed(viewModel, a[0])));
    } else if (step.name == "import") {
        // The path is made absolute against the working directory first, because a file URL made
        // from a relative path would itself be relative.
        const QUrl file = QUrl::fromLocalFile(QFileInfo(text(a[0])).absoluteFilePath());
        finish(viewModel, viewModel.importLocalBlueprint(file, projectIdWord(a[1]), text(a[2])));
    } else if (step.name.starts_with("save-")) {
        if (!viewModel.activeDrawing()) {
            throw CommandError("step " + step.name + ": no open drawing to save");
        }
        // A copy, so that the save works on one fixed record even if the view model replaces its
        // active drawing while the operation runs.
        const DrawingRecord drawing = *viewModel.activeDrawing();
        PageMap pages = AnnotationsEnvelope::parse(readInput(a[0]));
        // The two ways start from different places. The adding step begins with the drawing's
        // current markups, so an update is already in them. The others begin with DOC, which was
        // edited from what the editor had loaded, so a newer record has to be merged in first.
        // Without an editor copy, DOC is taken as it is.
        if (step.name == "save-cloud-adding") {
            pages = withMarkupsOf(drawing, pages);
        } else if (editor) {
            pages = withNewerRecord(*editor, drawing, std::move(pages));
        }
        if (step.name == "save-phone") {
            viewModel.saveAnnotationsToPhone(drawing, pages, step.scaleRatio);
        } else {
            finish(viewModel, viewModel.saveAnnotationsToCloud(drawing, pages, step.scaleRatio));
        }
    } else if (step.name == "issue-revision") {
        const QUrl file = QUrl::fromLocalFile(QFileInfo(text(a[1])).absoluteFilePath());
        finish(viewModel, viewModel.issueNewRevision(listed(viewModel, a[0]), file));
    } else if (step.name == "add-to-project") {
        finish(viewModel,
               viewModel.addToProject(listed(viewModel, a[0]).localId, projectIdWord(a[1])));
    } else if (step.name == "rename") {
        viewModel.renameImport(listed(viewModel, a[0]).localId, a[1]);
    } else if (step.name == "delete") {
        finish(viewModel, viewModel.deleteImport(listed(viewModel, a[0]).localId));
    } else if (step.name == "remove-local") {
        // Checked before anything is touched: the call below only asks whether the word is upload,
        // so a mistyped word would otherwise count as discard and drop changes that are not on the
        // server.
        if (a[1] != "upload" && a[1] != "discard") {
            throw CommandError("remove-local takes upload or discard, not '" + a[1] + "'");
        }
        finish(viewModel,
               viewModel.removeFromDevice(listed(viewModel, a[0]).localId, a[1] == "upload"));
    } else if (step.name == "close") {
        viewModel.closeDrawing();
    } else if (step.name == "state") {
        std::string state = app::viewModelStateJson(viewModel);
        if (editor && editor->revisionReview) {
            // Takes off the closing brace, adds one more member and closes the object again:
            // {"a":1} becomes {"a":1,"revisionReview":{…}}. This relies on viewModelStateJson()
            // returning a non-empty object with nothing after its last brace.
            state.pop_back();
            state += ",\"revisionReview\":" + dumpCompact(*editor->revisionReview) + '}';
        }
        // Flushed at once, so a script reading through a pipe gets the line while later steps are
        // still running.
        std::cout << state << '\n' << std::flush;
    } else if (step.name == "photos") {
        std::cout << sessionPhotosJson(viewModel, paths) << '\n' << std::flush;
    }
    // Has to come before the editor copy is looked at, so that the copy is made from the record
    // the step finally left.
    QCoro::waitFor(viewModel.idle());

    // The editor loads a drawing when it opens and takes its record as it saves; records that
    // arrive otherwise come in at the next save.
    const auto& active = viewModel.activeDrawing();
    const bool loadsOrSaves = step.name == "open" || step.name.starts_with("save-");
    if (!active) {
        // With no drawing open, the copy goes and its revision review with it.
        editor.reset();
    } else if (!editor || editor->record.localId != active->localId || loadsOrSaves) {
        editor = editorCopyOf(*active);
    }
    // Last, because it stores the review in the copy made just above; remaking the copy afterwards
    // would lose it.
    if (step.name == "open") followNewRevision(viewModel, editor);
}

int runSession(const std::vector<std::string>& args) {
    // Options come before the first step, so a step's words (a password) can begin with "-".
    std::optional<std::string> dataDir;
    std::size_t first = 0;
    for (; first < args.size(); ++first) {
        const std::string& word = args[first];
        if (word == "--help" || word == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (word == "--") {
            ++first;
            break;
        }
        std::optional<std::string> value;
        if (word == "--data-dir") {
            // The next word is taken as the value whatever it looks like, even when it begins with
            // "-".
            if (first + 1 >= args.size()) throw CommandError("--data-dir needs a value");
            value = args[++first];
        } else if (word.rfind("--data-dir=", 0) == 0) {
            value = word.substr(std::string("--data-dir=").size());
        } else if (word.size() > 1 && word[0] == '-') {
            throw CommandError("unknown option " + word);
        } else {
            break;
        }
        // Both spellings, "--data-dir DIR" and "--data-dir=DIR", arrive here, so mixing them
        // counts as a repeat too.
        if (dataDir) throw CommandError("--data-dir given more than once");
        dataDir = value;
    }
    // Parsed before the runtime and the storage are set up, so a malformed command line ends
    // without touching any data.
    const std::vector<Step> steps =
        parseSteps({args.begin() + static_cast<std::ptrdiff_t>(first), args.end()});

    // The waits below run a Qt event loop, which needs the application object, so this comes
    // first.
    ensureGuiRuntime();
    const services::AppPaths paths =
        dataDir ? services::AppPaths::under(QString::fromStdString(*dataDir))
                : services::AppPaths::fromEnvironment();
    const services::AppDefaults defaults = services::AppDefaults::fromEnvironment();
    services::KestrinApiClient client(std::make_unique<services::DeviceStorage>(
        paths, defaults, std::make_shared<services::KeychainSecureStore>()));
    // The client may be destroyed only once its move of old secrets has finished.
    QCoro::waitFor(client.storesReady());

    // Declared after the client it uses, so it is destroyed before it, also when a step throws.
    app::DrawingsViewModel viewModel(client, defaults);
    // Lets the launch work finish, so the first step meets a settled state.
    QCoro::waitFor(viewModel.idle());
    // Every step ends with nothing running, so a failing step can unwind at once.
    std::optional<EditorCopy> editor;
    // A step that throws ends the session: the later steps do not run, and what the earlier ones
    // did stays done.
    for (const Step& step : steps) runStep(viewModel, editor, step, paths);
    return 0;
}

}  // namespace

// main.cpp needs this name from outside. A const at namespace scope is local to its file unless it
// was declared extern before, which the included SessionCommand.h does.
const Subcommand kSessionCommand{"session", "drive the app's state: sign in, sync, open, save",
                                 kHelp, runSession};

}  // namespace kestrin::cli
