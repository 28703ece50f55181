// A blueprint that came without a length is kept only when it is whole by its own structure:
// real PDFs and images are whole, and the same files cut short are not.
#include "protocol/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestFiles.h"

namespace kestrin::testing {
namespace {

using protocol::kWholeFileHeadBytes;
using protocol::kWholeFileTailBytes;
using protocol::wholeByStructure;

bool whole(const std::string& bytes) {
    const std::string_view all(bytes);
    const std::size_t tail = std::min(all.size(), kWholeFileTailBytes);
    return wholeByStructure(all.substr(0, kWholeFileHeadBytes), all.substr(all.size() - tail),
                            std::int64_t(all.size()));
}

TEST(WholeFileTest, RealFilesAreWholeAndCutOnesAreNot) {
    const char* const files[] = {
        "pdf/tracemonkey.pdf",
        "pdf/multipage.pdf",
        "pdf/vector.pdf",
        "pdf/images/linn.png",
        "pdf/images/typewriter.png",
        "faults/exif__Landscape_1.jpg",
        "faults/pdfjs__comments.pdf",
        "faults/libpng__contrib_pngsuite_ftbbn2c16.png",
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string bytes = readFileBytes(corpusDir() / name);
        ASSERT_GT(bytes.size(), kWholeFileTailBytes);
        EXPECT_TRUE(whole(bytes));
        // Half way, and within the last marker (a PDF's %%EOF, an image's last bytes).
        const std::size_t marker = bytes.rfind("%%EOF");
        const std::size_t late = marker != std::string::npos ? marker + 3 : bytes.size() - 1;
        for (const std::size_t cut : {bytes.size() / 2, late}) {
            EXPECT_FALSE(whole(bytes.substr(0, cut))) << "cut at " << cut;
        }
    }
}

TEST(WholeFileTest, FormatsThatStateTheirSizeAndUnknownKinds) {
    // A BMP and a WebP say how long they are; a file of a kind that cannot tell is not whole.
    std::string bmp = "BM" + std::string(4, '\0') + std::string(40, 'x');
    bmp[2] = char(bmp.size());
    EXPECT_TRUE(whole(bmp));
    EXPECT_FALSE(whole(bmp.substr(0, 30)));
    std::string webp = "RIFF" + std::string(4, '\0') + "WEBPVP8 " + std::string(20, 'y');
    webp[4] = char(webp.size() - 8);
    EXPECT_TRUE(whole(webp));
    EXPECT_FALSE(whole(webp.substr(0, 20)));
    EXPECT_TRUE(whole(std::string("GIF89a") + std::string(30, 'z') + ";"));
    EXPECT_FALSE(whole(std::string("II*\0", 4) + std::string(100, 't')));
    EXPECT_FALSE(whole(""));
}

}  // namespace
}  // namespace kestrin::testing
