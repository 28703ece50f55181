// Names of the blueprint files the phone keeps in its blueprints folder: downloads are named
// after the drawing id and the time, imports after their local id and the picked file's own
// name, card pictures after the blueprint's path and version.
// Every name here is a bare file name that stays inside the folder it is joined to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::state {

// The exported PDF's file name: the drawing's name with every "/" and ":" replaced by "_",
// followed by "_Annotated.pdf", so it always names a file inside the export folder.
std::string annotatedPdfFileName(std::string_view drawingName);
// The device schedule's CSV file name, by the same rule: the drawing's name, then
// "_Device_Schedule.csv".
std::string deviceScheduleFileName(std::string_view drawingName);
// "<stem>_Markup_Register.csv" and "<stem>_Markup_Report.pdf": the handover files.
std::string markupRegisterFileName(std::string_view drawingName);
std::string markupReportFileName(std::string_view drawingName);

// "pdf" when `originalPath` ends in ".pdf" in any letter case, "png" otherwise, so a "data:"
// URL is stored as "png" even when it carries a PDF.
std::string downloadExtension(std::string_view originalPath);

// "drawing_" + id + "_" + seconds since 1970 + "." + extension, for example
// "drawing_42_1718000000.pdf".
std::string downloadFileName(std::int64_t drawingId, std::string_view originalPath,
                             std::int64_t secondsSince1970);

// The picked file's own name: whatever follows the last "/" or "\" (trailing ones ignored),
// with NUL bytes turned into "_". A name that arrives with folders ("../../x.pdf") thus keeps
// only "x.pdf" and can never point outside the blueprints folder.
std::string pickedFileOwnName(std::string_view pickedName);

// An import's local id: "local_" + seconds since 1970 for the first `attempt`, then with
// "_2", "_3", ... appended, as withUnusedLocalId (state/DrawingList) spells them.
std::string importLocalId(std::int64_t secondsSince1970, int attempt);

// The import's file: its local id + "_" + the picked file's own name, for example
// "local_1718000000_Level 2.pdf". The prefix also keeps "." and ".." from being whole names.
// The name's extension is made to say what the file holds, since the renderer goes by it
// (isPdfPath): `contentExtension` "pdf" gives a name that does not end in ".pdf" that
// extension in place of its own ("Level 2.png" holding a PDF becomes "Level 2.pdf"); any
// other `contentExtension` (an image format, "png", "jpeg", ...) replaces ".pdf" or a missing
// (or empty) extension and leaves every other extension as it is.
std::string importFileName(std::string_view localId, std::string_view pickedName,
                           std::string_view contentExtension);

// The picked file's own name without its extension (the part from the last "." on, unless
// that "." begins the name): the title an import shows in the list.
std::string importedDrawingName(std::string_view pickedName);

// The name of a blueprint's card picture in the thumbnails folder: what every picture of that
// blueprint path starts with (thumbnailNamePrefix: 16 hexadecimal digits of a hash of the
// path, then "_"), then its size in bytes, "_", its modification time in milliseconds since
// 1970 and ".png". A blueprint changed in place thus gets a picture of a new name, and the
// pictures of its earlier versions are found by the prefix.
std::string thumbnailFileName(std::string_view blueprintPath, std::int64_t sizeBytes,
                              std::int64_t modifiedMsSince1970);
std::string thumbnailNamePrefix(std::string_view blueprintPath);

}  // namespace kestrin::state
