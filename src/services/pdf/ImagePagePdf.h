// A blueprint image as a one-page PDF to draw markups over: the page is the image's pixel size
// in points, and the image is embedded without loss (a baseline 8-bit grey or RGB JPEG as its
// own bytes, anything else as its pixels, deflated, with its transparency as a soft mask).
#pragma once

#include <QString>

#include "services/pdf/PdfOverlay.h"

namespace kestrin::services {

OpenedPdf imageAsPdf(const QString& path);

}  // namespace kestrin::services
