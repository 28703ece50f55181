// Which files are PDFs and what an export is called.
#include <gtest/gtest.h>

#include "model/BlueprintPath.h"
#include "state/BlueprintFileNames.h"

namespace kestrin {
namespace {

TEST(BlueprintFiles, OnlyThePdfExtensionInAnyCaseMakesAPdf) {
    // The ending of the last path component decides, so a dot in a directory name such as
    // "/d.png/" has no influence.
    for (const char* path : {"a.pdf", "/plans/A.PDF", "x.Pdf", "/d.png/plan.pdf"}) {
        EXPECT_TRUE(isPdfPath(path)) << path;
    }
    // A bare "pdf" has no dot and therefore no extension.
    for (const char* path : {"plan.pdf.png", "plan", "/plans.pdf/scan", "plan.pdfx", "pdf", ""}) {
        EXPECT_FALSE(isPdfPath(path)) << path;
    }
}

TEST(BlueprintFiles, ExportNamesNeverHoldAPathSeparator) {
    // The slash and the colon each become one underscore, while spaces stay.
    EXPECT_EQ(state::annotatedPdfFileName("Block A/Level 2: East"),
              "Block A_Level 2_ East_Annotated.pdf");
    // Dots are kept; without its slashes the name no longer leads out of a directory.
    EXPECT_EQ(state::annotatedPdfFileName("../../etc"), ".._.._etc_Annotated.pdf");
    // An empty name still gives a usable file name.
    EXPECT_EQ(state::annotatedPdfFileName(""), "_Annotated.pdf");
    EXPECT_EQ(state::deviceScheduleFileName("Block A/Level 2: East"),
              "Block A_Level 2_ East_Device_Schedule.csv");
}

}  // namespace
}  // namespace kestrin
