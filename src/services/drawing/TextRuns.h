// Splits one line of text into runs drawn with the system font and single emoji clusters drawn
// as colour images, so emoji never reach a PDF as text and always show in colour.
#pragma once

#include <QString>
#include <vector>

namespace kestrin::services {

struct TextRun {
    QString text;
    bool isEmoji = false;
};

std::vector<TextRun> splitTextRuns(const QString& line);

// True when `cluster` (one grapheme cluster) is shown as a colour emoji.
bool isEmojiCluster(const QString& cluster);

}  // namespace kestrin::services
