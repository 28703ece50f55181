// Whether a file can be a drawing's blueprint, judged by its content, never by its name: a PDF
// with at least one page that opens without a password, or a PNG or JPEG image whose header
// reads. The app tells PDFs from images by the stored name's extension, so the kind decides
// the extension the file is stored with.
#pragma once

#include <QString>
#include <variant>

namespace kestrin::devserver {

enum class BlueprintKind { pdf, png, jpeg };

struct CheckedBlueprint {
    BlueprintKind kind = BlueprintKind::pdf;
    int pages = 1;  // of a PDF; 1 for an image
};

// The blueprint the file at `path` holds, or why it holds none, as the rest of a sentence
// that begins with the file's name: "is not a PDF, PNG or JPEG file", "is a PDF without
// pages", ... Reads only what it needs (a PDF's cross-reference table and page tree, an
// image's header), never the whole file into memory.
std::variant<CheckedBlueprint, QString> checkBlueprintFile(const QString& path);

// "pdf", "png", "jpg".
QString blueprintExtension(BlueprintKind kind);

}  // namespace kestrin::devserver
