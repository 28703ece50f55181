// The kestrin tool's contract: what it prints, where, and its exit status.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "ToolRunner.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

// Loaded during static initialisation, before the tests run. The same text serves as file content,
// as standard input and as the source of expected results, so a change to the fixture moves both
// sides of those comparisons.
const std::string kTwoPages = readFileBytes(fixturesDir() / "documents/two-pages.json");
const std::filesystem::path kTakeoffDocument = fixturesDir() / "documents/takeoff.json";

// Returns the text after the last newline that has something behind it: "a\nb\n" gives "b", and an
// empty text gives an empty string. The merge tests need it because other counts can come before
// preservedTeamItems on standard error.
std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    const auto newline = trimmed.rfind('\n');
    return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

// A command line the tool refuses: status 2, nothing on standard output, and one line on
// standard error.
void expectRefusedWithOneLine(const std::vector<std::string>& args) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    // The callers run long tables of command lines through this one function. The trace puts the
    // failing command line into the message, which would otherwise point at the same source line
    // for the whole table.
    SCOPED_TRACE(shown);
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // Needed beside the next check, which an empty string would pass: find then returns npos, and
    // size() - 1 wraps round to the same value.
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

TEST(KestrinTool, InspectRewritesADocumentFromAFileOrStandardInput) {
    const ScratchDir dir;
    const auto file = dir.write("doc.json", kTwoPages);
    // The expected text comes from the library's own parse and serialize, not from a literal. The
    // test thus pins the tool to the library's format and stays valid when that format changes.
    const std::string expected =
        AnnotationsEnvelope::serialize(AnnotationsEnvelope::parse(kTwoPages)) + "\n";
    // Three ways to hand over the same document: a file name, no argument at all, and "-". The
    // last two read standard input, and the output must not differ.
    for (const auto& run : {runTool({"inspect", file.string()}), runTool({"inspect"}, kTwoPages),
                            runTool({"inspect", "-"}, kTwoPages)}) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
    // Input that cannot be parsed is no error for inspect: it counts as an empty document, which
    // is printed with status 0. Unreadable files are treated differently and end with status 2.
    const ToolRun garbage = runTool({"inspect"}, "\xff not json");
    EXPECT_EQ(garbage.exitCode, 0);
    EXPECT_EQ(garbage.out, AnnotationsEnvelope::serialize({}) + "\n");
}

// Covers three merges: both sides changed, no other side given, and a change by a colleague alone.
// The document goes to standard output and the counts to standard error, so the output can be
// parsed as it is.
TEST(KestrinTool, MergePrintsTheMergedDocumentAndTheCount) {
    const ScratchDir dir;
    // The local pin A has moved by one unit from the base, while the server still has it at 100
    // and has gained B. The merge must keep the local position, 101, and add B, which is the one
    // preserved team item.
    const auto local = dir.write("local.json", R"({"pins":[{"x":101,"y":101,"type":"A"}]})");
    const auto base = dir.write("base.json", R"({"pins":[{"x":100,"y":100,"type":"A"}]})");
    const auto server = dir.write(
        "server.json", R"({"pins":[{"x":100,"y":100,"type":"A"},{"x":300,"y":200,"type":"B"}]})");
    // One option is written as --base=FILE and the others as two arguments, so both spellings are
    // exercised in one run.
    const ToolRun run = runTool({"merge", "--local", local.string(), "--base=" + base.string(),
                                 "--server", server.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PageMap merged = AnnotationsEnvelope::parse(run.out);
    ASSERT_EQ(merged.at(1).pins.size(), 2u);
    EXPECT_EQ(merged.at(1).pins[0].x, 101);
    EXPECT_EQ(merged.at(1).pins[1].type, "B");
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(lastLine(run.err), "preservedTeamItems 1");

    // Without a base and a server document there is nothing to merge with: the local pin comes
    // through and the count is still printed, as 0.
    const ToolRun alone = runTool({"merge", "--local", "-"}, R"({"pins":[{"x":1}]})");
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(lastLine(alone.err), "preservedTeamItems 0");
    EXPECT_EQ(AnnotationsEnvelope::parse(alone.out).at(1).pins.size(), 1u);

    // The colleague moved A far away: the unchanged local copy gives way to the moved one.
    const auto unchanged =
        dir.write("unchanged.json", R"({"pins":[{"x":100,"y":100,"type":"A"}]})");
    // Both counts are 1 here: the pin at 100 is gone from the server's copy and counts as removed,
    // and the pin at 150 counts as a team item that was kept. Keeping the local copy as well would
    // leave two pins and stop at the size check below.
    const auto moved = dir.write("moved.json", R"({"pins":[{"x":150,"y":100,"type":"A"}]})");
    const ToolRun taken = runTool({"merge", "--local", unchanged.string(), "--base", base.string(),
                                   "--server", moved.string()});
    ASSERT_EQ(taken.exitCode, 0) << taken.err;
    const PageMap afterMove = AnnotationsEnvelope::parse(taken.out);
    ASSERT_EQ(afterMove.at(1).pins.size(), 1u);
    EXPECT_EQ(afterMove.at(1).pins[0].x, 150);
    EXPECT_NE(taken.err.find("removedByColleagues 1\n"), std::string::npos) << taken.err;
    EXPECT_EQ(lastLine(taken.err), "preservedTeamItems 1");
}

TEST(KestrinTool, BadCommandLinesAndUnreadableFilesExitTwoWithOneLine) {
    const ScratchDir dir;
    // An empty but valid document, so the merge lines below fail for their arguments and not for
    // what the file holds.
    const auto local = dir.write("local.json", "{}");
    const std::string missing = (dir.path() / "missing.json").string();
    // Beside missing and surplus arguments the table holds a few special refusals: a folder given
    // as a document, --local given twice, "-" for two inputs although standard input can be read
    // just once, a JSON file where annotations expects a PDF, and an author whose id is a word
    // instead of a number.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"inspect", missing},
        {"inspect", dir.path().string()},
        {"inspect", "a.json", "b.json"},
        {"inspect", "--bogus"},
        {"merge"},
        {"merge", "--server", local.string()},
        {"merge", "--local"},
        {"merge", "--local", local.string(), "--local", local.string()},
        {"merge", "--local", local.string(), "--base", missing},
        {"merge", "--local", local.string(), "extra"},
        {"merge", "--local", "-", "--server", "-"},
        {"annotations"},
        {"annotations", missing},
        {"annotations", local.string()},
        {"annotations", local.string(), local.string()},
        {"export", local.string(), "--annotations", local.string(), "--author", "seven=Alex"},
    };
    for (const auto& args : cases) expectRefusedWithOneLine(args);
}

// Help that was asked for is a success: it goes to standard output with status 0, while a refused
// command line leaves standard output empty and ends with status 2.
TEST(KestrinTool, HelpDescribesEveryOption) {
    const ToolRun top = runTool({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("inspect"), std::string::npos);
    EXPECT_NE(top.out.find("merge"), std::string::npos);
    const ToolRun merge = runTool({"merge", "--help"});
    EXPECT_EQ(merge.exitCode, 0);
    for (const char* option : {"--local", "--base", "--server", "--help"}) {
        EXPECT_NE(merge.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(runTool({"inspect", "--help"}).exitCode, 0);
}

// Keeps the example files usable with the current tool. The 3 preserved items and the 2 pages
// follow from what those files contain, so an edit to the examples means new numbers here.
TEST(KestrinTool, TheBundledExampleMerges) {
    const std::filesystem::path examples = KESTRIN_EXAMPLES_DIR;
    const ToolRun run = runTool({"merge", "--local", (examples / "merge/local.json").string(),
                                 "--base", (examples / "merge/base.json").string(), "--server",
                                 (examples / "merge/server.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lastLine(run.err), "preservedTeamItems 3");
    const PageMap merged = AnnotationsEnvelope::parse(run.out);
    EXPECT_EQ(merged.size(), 2u);
}

// A tiny valid PDF with one page of the given size in points.
std::string onePagePdf(int width, int height) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // Appends one indirect object and notes where it starts. The offset is taken before the text
    // is added, because the cross-reference table must point at the object's first byte. The
    // number is the count of offsets so far, so the first call writes object 1.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // The order of these calls fixes the numbers 1, 2 and 3. The bodies refer to each other as 2 0
    // R and 3 0 R and the trailer names 1 0 R as the root, so a call moved or put in between
    // breaks those references.
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "] >>");
    // Taken before the table is appended, since startxref must give the position of the word xref
    // itself. The table has 4 entries: the free entry for object 0 and the three objects above.
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        // A table entry has a fixed length of 20 bytes, with the offset padded to ten digits. The
        // first object follows the 9 bytes of the header line, so its entry begins with
        // 0000000009. The space before the newline is part of that length.
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(KestrinTool, RenderWritesThePageImageAndPrintsItsSizeInPoints) {
    const ScratchDir dir;
    const auto pdf = dir.write("sheet.pdf", onePagePdf(595, 842));
    const auto png = dir.path() / "page.png";
    // The file has one page, yet page 3 is accepted and the run succeeds with that page's size. A
    // page that is not a number is refused, as a later test shows.
    const ToolRun run = runTool({"render", pdf.string(), "--output", png.string(), "--page", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The printed size is twice the MediaBox: 595 * 2 = 1190 and 842 * 2 = 1684.
    EXPECT_EQ(run.out, "1190x1684\n");
    const std::string bytes = readFileBytes(png);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");

    const ToolRun dense =
        runTool({"render", pdf.string(), "--output=" + png.string(), "--density", "0.5"});
    EXPECT_EQ(dense.exitCode, 0) << dense.err;
    EXPECT_EQ(dense.out, "1190x1684\n") << "density changes pixels, not points";

    // The name says picture but the content is text. The command line is in order and the file can
    // be read, so this is a failure of the work itself, with status 1, not a refusal with status
    // 2.
    const auto text = dir.write("notes.png", "not an image");
    const ToolRun none = runTool({"render", text.string(), "--output", png.string()});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err.find('\n'), none.err.size() - 1);
}

// Checks how the export's file name is made, from the blueprint's name or from --name, and that
// the printed path is the file written. A blueprint that cannot be exported ends with status 1 and
// prints no path.
TEST(KestrinTool, ExportWritesTheAnnotatedPdfAndPrintsItsPath) {
    const ScratchDir dir;
    const auto pdf = dir.write("Level 2.pdf", onePagePdf(300, 200));
    const auto doc = dir.write("doc.json", kTwoPages);
    const ToolRun run = runTool({"export", pdf.string(), "--annotations", doc.string(),
                                 "--output-dir", dir.path().string(), "--scale-ratio", "50"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::filesystem::path written = (dir.path() / "Level 2_Annotated.pdf").string();
    EXPECT_EQ(run.out, written.string() + "\n");
    EXPECT_EQ(readFileBytes(written).substr(0, 5), "%PDF-");

    // The slash and the colon in the name both become an underscore, so "Block A/Roof: East" gives
    // "Block A_Roof_ East". With the slash left in, the name would point into a subfolder.
    const ToolRun named = runTool({"export", pdf.string(), "--annotations", "-", "--name",
                                   "Block A/Roof: East", "--output-dir", dir.path().string()},
                                  kTwoPages);
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(named.out, (dir.path() / "Block A_Roof_ East_Annotated.pdf").string() + "\n");

    // This has a PDF's header and end mark but no objects. It is readable, so the command line
    // passes, and the export then fails with status 1.
    const auto broken = dir.write("broken.pdf", "%PDF-1.4\n%%EOF\n");
    const ToolRun failed = runTool({"export", broken.string(), "--annotations", doc.string(),
                                    "--output-dir", dir.path().string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
}

// The export's annotations, read back by `kestrin annotations`, are the markups it was given;
// --flatten draws them into the page instead, with no annotation left to read.
TEST(KestrinTool, AnnotationsPrintsWhatAnExportsAnnotationsImportAs) {
    const ScratchDir dir;
    const auto pdf = dir.write("plan.pdf", onePagePdf(300, 200));
    const auto doc = dir.write("doc.json", kTwoPages);
    for (const bool flatten : {false, true}) {
        SCOPED_TRACE(flatten ? "flattened" : "annotations");
        // In --author=7=Alex the first equals sign ends the option's name and the rest, 7=Alex, is
        // its value: the user id and the name to show. Both passes write plan_Annotated.pdf, so
        // the second also exports over an existing file.
        std::vector<std::string> args{"export",        pdf.string(),   "--annotations",
                                      doc.string(),    "--output-dir", dir.path().string(),
                                      "--scale-ratio", "40",           "--author=7=Alex"};
        if (flatten) args.push_back("--flatten");
        const ToolRun exported = runTool(args);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        const ToolRun read = runTool({"annotations", (dir.path() / "plan_Annotated.pdf").string()});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        const PageMap wrote = AnnotationsEnvelope::parse(kTwoPages);
        // Stays empty for the flattened export: reading a PDF without markups is still a success
        // and prints an empty document.
        PageMap expected;
        if (!flatten) {
            // Only the pages the blueprint has: it has one.
            expected[1] = wrote.at(1);
        }
        EXPECT_EQ(read.out, AnnotationsEnvelope::serialize(expected) + "\n");
        // The scale is read back after flattening too, when no annotation is left, so it must be
        // stored in the PDF apart from the annotations.
        EXPECT_NE(read.err.find("scale: 40\n"), std::string::npos) << read.err;
    }
}

// --hide-layer, as often as needed: those layers stay in the PDF, off in its default view.
TEST(KestrinTool, ExportSwitchesOffTheLayersItIsToldToHide) {
    const ScratchDir dir;
    const auto pdf = dir.write("plan.pdf", onePagePdf(300, 200));
    // One shape, one text and one pin, so that the export has three layers. The pin's layer is
    // named after its trade: the base type "Smoke Detector" puts it under "Fire Alarm System".
    PageMap pages;
    pages[1].shapes.push_back({});
    pages[1].shapes.back().type = "line";
    pages[1].shapes.back().x2 = 100;
    TextAnnotation text;
    text.text = "Riser";
    pages[1].texts = {text};
    PinAnnotation pin;
    pin.baseType = "Smoke Detector";
    pages[1].pins = {pin};
    const auto doc = dir.write("doc.json", AnnotationsEnvelope::serialize(pages));
    const ToolRun run =
        runTool({"export", pdf.string(), "--annotations", doc.string(), "--output-dir",
                 dir.path().string(), "--hide-layer", "Texts", "--hide-layer=Fire Alarm System"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // QPDF reads objects from the file as they are asked for, so the file must stay in place while
    // this is used. The scratch folder is declared first and is therefore removed last.
    QPDF exported;
    exported.processFile((dir.path() / "plan_Annotated.pdf").c_str());
    // /D is the default view of the PDF's optional content, the state in which a viewer opens it.
    // Its /ON and /OFF arrays list the layers that are shown and hidden.
    QPDFObjectHandle defaults = exported.getRoot().getKey("/OCProperties").getKey("/D");
    const auto names = [&](const char* key) {
        std::vector<std::string> found;
        for (QPDFObjectHandle group : defaults.getKey(key).aitems()) {
            found.push_back(group.getKey("/Name").getUTF8Value());
        }
        return found;
    };
    EXPECT_EQ(names("/ON"), std::vector<std::string>{"Shapes"});
    // The order counts in this comparison, since the names are collected as they stand in the
    // array. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(names("/OFF"), (std::vector<std::string>{"Texts", "Fire Alarm System"}));

    const ToolRun help = runTool({"export", "--help"});
    EXPECT_NE(help.out.find("--hide-layer LAYER"), std::string::npos);
}

TEST(KestrinTool, RenderAndExportRejectBadCommandLinesWithStatusTwo) {
    const ScratchDir dir;
    // The blueprint and the document are both valid, so a refusal below comes from the argument
    // that is missing or wrong in that line.
    const auto pdf = dir.write("a.pdf", onePagePdf(100, 100));
    const auto doc = dir.write("doc.json", "{}");
    const std::string missing = (dir.path() / "missing.pdf").string();
    const std::string out = (dir.path() / "o.png").string();
    // The limits worth knowing: a density must be above 0, an output folder must already exist, a
    // layer to hide must be one the tool knows, and an option at the end of the line still needs
    // its value.
    const std::vector<std::vector<std::string>> cases = {
        {"render"},
        {"render", pdf.string()},
        {"render", missing, "--output", out},
        {"render", pdf.string(), "--output", out, "--page", "two"},
        {"render", pdf.string(), "--output", out, "--density", "0"},
        {"render", pdf.string(), "--output", out, "--density", "-1"},
        {"render", dir.path().string(), "--output", out},
        {"export", pdf.string()},
        {"export", missing, "--annotations", doc.string()},
        {"export", pdf.string(), "--annotations", (dir.path() / "nodoc.json").string()},
        {"export", pdf.string(), "--annotations", doc.string(), "--scale-ratio", "abc"},
        {"export", pdf.string(), "--annotations", doc.string(), "--output-dir", missing},
        {"export", pdf.string(), "--annotations", doc.string(), "--hide-layer", "Pipes"},
        {"export", pdf.string(), "--annotations", doc.string(), "--hide-layer"},
    };
    for (const auto& args : cases) expectRefusedWithOneLine(args);
}

TEST(KestrinTool, TakeoffPrintsEveryPinAsCsvByDefault) {
    // The text starts with the UTF-8 byte order mark and ends its rows with \r\n. Fields with
    // commas, quotes or line breaks are quoted, with inner quotes doubled and the label's own line
    // breaks kept. Pins leave the last five columns empty. The escape \xBF ends at "page" because
    // p is no hex digit; a first column starting with a to f would be taken into it.
    const std::string expected =
        "\xEF\xBB\xBFpage,trade,device_type,label,x,y,author_id,colour,length,length_unit,area,"
        "area_unit\r\n"
        "1,Fire Alarm System,Smoke Detector,Smoke Detector 3,120,80.5,7,,,,,\r\n"
        "1,Electrical,Power Socket,\"PS, \"\"twin\"\"\",200,40,9,,,,,\r\n"
        "1,General / Site,Sprinkler Head,\"Sprinkler\nline 2\",10.25,300,,,,,,\r\n"
        "2,Fire Alarm System,Smoke Detector,\"\U0001F525 SD \"\"east\"\", lobby\",50,60,7,,,,,\r\n"
        "2,Security & Access Control,Card Reader,\"Door 1\r\nmain\",1,2,12,,,,,\r\n"
        // The document's one shape, a rectangle, without a scale.
        "1,Shapes,Rectangle,Area 20000 px\u00B2 \u00B7 Perimeter 600 px,40,40,7,#007aff,600,px,"
        "20000,px\u00B2\r\n"
        ",Shapes,Total,1 area,,,,#007aff,,,20000,px\u00B2\r\n";
    const std::string document = readFileBytes(kTakeoffDocument);
    // CSV by default, CSV by name and the document from standard input must give the same bytes,
    // with nothing on standard error.
    for (const auto& run : {runTool({"takeoff", kTakeoffDocument.string()}),
                            runTool({"takeoff", kTakeoffDocument.string(), "--format", "csv"}),
                            runTool({"takeoff", "-"}, document)}) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST(KestrinTool, TakeoffPrintsOneJsonObjectOfPinsAndCounts) {
    const ToolRun run = runTool({"takeoff", "--format=json", kTakeoffDocument.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.out.back(), '\n');
    // Compared as parsed values, so the order of keys and the spacing are free while the order in
    // the arrays is fixed. Pins keep their page order, whereas counts are grouped by trade and
    // device type: the two smoke detectors on pages 1 and 2 become one entry with a total of 2. A
    // pin without an author has null, not a missing key.
    const auto expected = nlohmann::json::parse(R"({
      "pins": [
        {"page": 1, "trade": "Fire Alarm System", "deviceType": "Smoke Detector",
         "label": "Smoke Detector 3", "x": 120, "y": 80.5, "authorId": 7},
        {"page": 1, "trade": "Electrical", "deviceType": "Power Socket",
         "label": "PS, \"twin\"", "x": 200, "y": 40, "authorId": 9},
        {"page": 1, "trade": "General / Site", "deviceType": "Sprinkler Head",
         "label": "Sprinkler\nline 2", "x": 10.25, "y": 300, "authorId": null},
        {"page": 2, "trade": "Fire Alarm System", "deviceType": "Smoke Detector",
         "label": "\ud83d\udd25 SD \"east\", lobby", "x": 50, "y": 60, "authorId": 7},
        {"page": 2, "trade": "Security & Access Control", "deviceType": "Card Reader",
         "label": "Door 1\r\nmain", "x": 1, "y": 2, "authorId": 12}],
      "counts": [
        {"trade": "General / Site", "deviceType": "Sprinkler Head", "total": 1,
         "perPage": {"1": 1}},
        {"trade": "Electrical", "deviceType": "Power Socket", "total": 1, "perPage": {"1": 1}},
        {"trade": "Fire Alarm System", "deviceType": "Smoke Detector", "total": 2,
         "perPage": {"1": 1, "2": 1}},
        {"trade": "Security & Access Control", "deviceType": "Card Reader", "total": 1,
         "perPage": {"2": 1}}],
      "shapes": [
        {"page": 1, "kind": "Rectangle", "label": "Area 20000 px² · Perimeter 600 px",
         "x": 40, "y": 40, "authorId": 7, "colour": "#007aff", "length": 600,
         "lengthUnit": "px", "area": 20000, "areaUnit": "px²"}],
      "shapeTotals": [
        {"colour": "#007aff", "lengthShapes": 0, "length": 0, "lengthUnit": "",
         "areaShapes": 1, "area": 20000, "areaUnit": "px²"}]})");
    EXPECT_EQ(nlohmann::json::parse(run.out), expected);
    // Line breaks inside labels are escaped in JSON, so the one real newline is the one that ends
    // the output.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
}

// The measured shapes follow the pins: a page's own scale, else --scale-ratio, else pixels.
TEST(KestrinTool, TakeoffListsMeasuredShapesAtTheirPagesScales) {
    // Two equal rulers, 300 across and 400 down, so 500 units long. Page 2 has its own scale of 50
    // units per metre and page 1 has none, which lets one run show both sources of a scale.
    const std::string document =
        R"({"pages":{"1":{"shapes":[{"type":"ruler","x":0,"y":0,"x2":300,"y2":400}]},)"
        R"("2":{"shapes":[{"type":"ruler","x":0,"y":0,"x2":300,"y2":400}]}},)"
        R"("scales":{"2":{"unitsPerMetre":50}}})";
    const ToolRun run = runTool({"takeoff", "-", "--scale-ratio", "100"}, document);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Page 1 takes the option's 100, so 500 / 100 = 5 m; page 2 keeps its own 50, so 500 / 50 = 10
    // m, and the total is 15 m. The label has two decimals, the length column the bare number. The
    // leading \r\n ties the match to the start of a row.
    EXPECT_NE(run.out.find("\r\n1,Shapes,Ruler,Length 5.00 m,0,0,,#ff3b30,5,m,,\r\n"
                           "2,Shapes,Ruler,Length 10.00 m,0,0,,#ff3b30,10,m,,\r\n"
                           ",Shapes,Total,2 lengths,,,,#ff3b30,15,m,,\r\n"),
              std::string::npos)
        << run.out;
    const ToolRun unscaled = runTool({"takeoff", "-"}, document);
    EXPECT_NE(unscaled.out.find("1,Shapes,Ruler,Length 500 px,0,0,,#ff3b30,500,px,,"),
              std::string::npos)
        << unscaled.out;
}

TEST(KestrinTool, TakeoffRefusesAMissingDocumentOrAnUnknownFormatWithStatusTwo) {
    const ScratchDir dir;
    const std::string doc = kTakeoffDocument.string();
    // Format names are matched by case, so CSV is refused like xml. The last line uses --schedule,
    // which export accepts and takeoff does not.
    const std::vector<std::vector<std::string>> cases = {
        {"takeoff"},
        {"takeoff", (dir.path() / "missing.json").string()},
        {"takeoff", dir.path().string()},
        {"takeoff", doc, "--scale-ratio", "0"},
        {"takeoff", doc, "--scale-ratio", "abc"},
        {"takeoff", doc, doc},
        {"takeoff", doc, "--format", "xml"},
        {"takeoff", doc, "--format", "CSV"},
        {"takeoff", doc, "--format"},
        {"takeoff", doc, "--schedule"},
    };
    for (const auto& args : cases) expectRefusedWithOneLine(args);
    const ToolRun help = runTool({"--help"});
    EXPECT_NE(help.out.find("takeoff"), std::string::npos);
}

// The text of a PDF as poppler extracts it: each page's text followed by a form feed.
std::string pdfText(const std::filesystem::path& pdf) {
    // The quotes carry spaces in the path through the shell, so the path itself must hold no
    // single quote. The final "-" sends the text to standard output, where the pipe picks it up.
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty text stands for failure here. The callers look for words or count pages in the
    // result, so their checks fail without a separate error path.
    if (!pipe) return text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    return text;
}

TEST(KestrinTool, ExportWithScheduleEndsTheAnnotatedPdfWithTheDeviceSchedule) {
    const ScratchDir dir;
    const auto pdf = dir.write("plan.pdf", readFileBytes(fixturesDir() / "replay/plan.pdf"));
    // The four exports of this loop write the same plan_Annotated.pdf. The text of the plain
    // export must therefore be read before the scheduled one replaces it.
    for (const char* form : {"--raster", ""}) {
        SCOPED_TRACE(*form ? "raster" : "vector");
        std::vector<std::string> args = {"export",        pdf.string(),
                                         "--annotations", kTakeoffDocument.string(),
                                         "--output-dir",  dir.path().string()};
        if (*form) args.push_back(form);
        const ToolRun plain = runTool(args);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        const std::string plainText = pdfText(dir.path() / "plan_Annotated.pdf");
        args.push_back("--schedule");
        const ToolRun scheduled = runTool(args);
        ASSERT_EQ(scheduled.exitCode, 0) << scheduled.err;
        const std::string text = pdfText(dir.path() / "plan_Annotated.pdf");

        // A form feed ends a page, so the count is the number of pages: 2 for the blueprint and 4
        // with the schedule, one page for the devices and one for the shapes.
        EXPECT_EQ(std::count(plainText.begin(), plainText.end(), '\f'), 2);
        ASSERT_EQ(std::count(text.begin(), text.end(), '\f'), 4) << "devices, then shapes";
        EXPECT_EQ(text.substr(0, plainText.size()), plainText) << "the blueprint's pages";
        // With the blueprint's text matched as the beginning, the rest is what the schedule added.
        // Searching there keeps words on the drawing from passing as schedule entries. The line
        // "p1: 1, p2: 1" is the smoke detectors' count by page.
        const std::string schedule = text.substr(plainText.size());
        for (const char* word :
             {"Device schedule: plan", "Smoke Detector", "Fire Alarm System", "p1: 1, p2: 1",
              "Card Reader", "5 devices in all.", "Measured shapes: plan", "Rectangle, p1",
              "20000 px²", "1 measured shape in all."}) {
            EXPECT_NE(schedule.find(word), std::string::npos) << word << " in\n" << schedule;
        }
    }
}

// A picture of 2 × 2 pixels, as a device keeps a photo.
const std::string kTinyPng{
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
    "\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a"
    "\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
    "\x44\x0c\x60\xf2\x3f\x00\x1b\xf2\x03\xfd\xf3\xe7\x4b\xb1\x00\x00"
    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74};

// The opaque colour pictures of a PDF: images without a soft mask (the pin symbols have one)
// that are not soft masks themselves.
std::size_t opaquePictureCount(const std::filesystem::path& pdf) {
    QPDF reader;
    reader.processFile(pdf.string().c_str());
    std::size_t images = 0;
    // This goes through the file's objects, not through what the pages draw: a picture stored
    // twice counts twice, and one stored once but drawn on two pages counts once.
    for (QPDFObjectHandle object : reader.getAllObjects()) {
        if (!object.isStream()) continue;
        QPDFObjectHandle dict = object.getDict();
        // The missing /SMask rules out the pin symbols, and the colour space rules out the masks
        // themselves, which are grey. A grey photo would be left out as well, so the test picture
        // has to be in colour.
        if (dict.getKey("/Subtype").isNameAndEquals("/Image") && !dict.hasKey("/SMask") &&
            !dict.getKey("/ColorSpace").isNameAndEquals("/DeviceGray"))
            ++images;
    }
    return images;
}

TEST(KestrinTool, ReportWritesTheRegisterAndTheSearchablePdfReport) {
    const ScratchDir dir;
    const auto pdf = dir.write("Level 1.pdf", readFileBytes(fixturesDir() / "replay/plan.pdf"));
    // The picture has to be a real file, because the document below names it by its local path and
    // the report embeds it.
    const auto picture = dir.write("bracket.png", kTinyPng);
    // Two pins and a photo, chosen to differ: the first pin has a note, an author and the status
    // installed, the second just a status. The photo lies 20 across and 10 down from the first
    // pin, near enough to be shown with it.
    const std::string document =
        R"({"pages":{"1":{"pins":[{"x":300,"y":250,"type":"SD-L1-014","baseType":"Smoke Detector",)"
        R"("note":"Needs a longer bracket","status":"installed","user_id":7},)"
        R"({"x":700,"y":400,"type":"PS-3","baseType":"Power Socket","status":"defective"}],)"
        R"("photos":[{"x":320,"y":260,"url":"","localPath":")" +
        picture.string() + R"(","caption":"Bracket in place"}]}}})";
    const auto doc = dir.write("doc.json", document);

    const ToolRun csv = runTool({"report", doc.string(), "--blueprint", pdf.string()});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Found at position 0, so the output begins with the byte order mark and these columns; the
    // columns after author are left open.
    EXPECT_EQ(csv.out.find("\xEF\xBB\xBFpage,kind,trade,device_type,label,status,note,author,"),
              0u);
    const auto written = dir.path() / "register.csv";
    // With --output the register goes to the file and standard output stays empty. The bytes must
    // equal those printed by the run without --format, which also shows that CSV is the default.
    const ToolRun toFile = runTool({"report", doc.string(), "--blueprint", pdf.string(), "--format",
                                    "csv", "--output", written.string()});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFileBytes(written), csv.out);

    const auto report = dir.path() / "report.pdf";
    // At 50 units per metre the first pin's position (300, 250) becomes 300 / 50 = 6 m and 250 /
    // 50 = 5 m, the "(6 m, 5 m)" looked for among the entries.
    const ToolRun run =
        runTool({"report", doc.string(), "--blueprint", pdf.string(), "--scale-ratio", "50",
                 "--format", "pdf", "--output", report.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = pdfText(report);
    // The cover is the text up to the first form feed, so the summary tables must fit on page one.
    // The remainder is searched on its own, because words such as "Installed" appear in both
    // parts.
    const std::string cover = text.substr(0, text.find('\f'));
    for (const char* words :
         {"Markup report", "Level 1", "Pins by trade", "Electrical", "Fire Alarm System",
          "Pins by device type", "Smoke Detector", "Pins by status", "Installed", "Defective"}) {
        EXPECT_NE(cover.find(words), std::string::npos) << words << " on the cover:\n" << cover;
    }
    const std::string entries = text.substr(cover.size());
    for (const char* words :
         {"SD-L1-014", "Status: Installed", "Note: Needs a longer bracket", "By User 7",
          "(6 m, 5 m)", "Photos: 1", "PS-3", "Status: Defective", "Bracket in place"}) {
        EXPECT_NE(entries.find(words), std::string::npos) << words << " in the entries:\n"
                                                          << entries;
    }
    // Three crops of the drawing and the photo twice: beside its pin and as its own entry.
    EXPECT_EQ(opaquePictureCount(report), 5u);
}

TEST(KestrinTool, ReportRefusesWhatItCannotReadWithStatusTwo) {
    const ScratchDir dir;
    const auto pdf = dir.write("plan.pdf", onePagePdf(300, 200));
    const auto doc = dir.write("doc.json", kTwoPages);
    const std::string missing = (dir.path() / "missing.json").string();
    // A PDF report needs --output, while CSV may go to standard output. The blueprint is required
    // and must be a readable file: a missing one and a folder are both refused with status 2
    // before a report is made.
    const std::vector<std::vector<std::string>> cases{
        {"report", doc.string()},
        {"report", missing, "--blueprint", pdf.string()},
        {"report", doc.string(), "--blueprint", (dir.path() / "none.pdf").string()},
        {"report", doc.string(), "--blueprint", dir.path().string()},
        {"report", doc.string(), "--blueprint", pdf.string(), "--format", "pdf"},
        {"report", doc.string(), "--blueprint", pdf.string(), "--format", "xlsx"},
        {"report", doc.string(), "--blueprint", pdf.string(), "--scale-ratio", "many"},
    };
    for (const auto& args : cases) expectRefusedWithOneLine(args);
}

}  // namespace
}  // namespace kestrin::testing
