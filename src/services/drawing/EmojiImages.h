// Colour images of single emoji clusters, rendered once at a high resolution and shared by
// every painter (screen, page images and PDF pages). Safe to use from any thread.
#pragma once

#include <QImage>
#include <QString>

namespace kestrin::services {

// The cluster drawn with the emoji font at kReferencePixelSize times kEmojiOversampling,
// its width the cluster's advance and its height the emoji font's line height.
QImage emojiImage(const QString& cluster);

inline constexpr double kEmojiOversampling = 2.0;

}  // namespace kestrin::services
