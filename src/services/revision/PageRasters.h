// Page images as the comparison reads them: grey pixels over the page's coordinate space.
#pragma once

#include <QImage>

#include "compare/PageRaster.h"
#include "services/drawing/PageImage.h"

namespace kestrin::services {

// The page image's pixels as grey, each its darkest channel (transparency on white), with its
// size in points.
compare::PageRaster pageRaster(const PageImage& page);

// A grey raster as an image (Format_Grayscale8) of its own pixels.
QImage grayImage(const cv::Mat& gray);

}  // namespace kestrin::services
