// The editor controller's line styles and custom colour picker.
#include "app/editor/DrawingEditorController.h"
#include "editor/CustomColors.h"
#include "model/LineStyle.h"

namespace kestrin::app {

// Gives the position in lineStyles(), the same number that lineStyleChoices() hands out and
// chooseLineStyle() takes. It is -1 when there is no single style, which the label calls "Mixed",
// or when the style isn't in the list.
int DrawingEditorController::currentLineStyle() const {
    if (!chrome_.lineStyle) return -1;
    const auto& styles = lineStyles();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (styles[i] == *chrome_.lineStyle) return static_cast<int>(i);
    }
    return -1;
}

QString DrawingEditorController::lineStyleLabel() const {
    // fromUtf8 reads up to a null byte here, so the names from lineStyleName() must end in one.
    const QString name = chrome_.lineStyle
                             ? QString::fromUtf8(lineStyleName(*chrome_.lineStyle).data())
                             : QStringLiteral("Mixed");
    return name + QStringLiteral(" \u25BC");
}

QVariantList DrawingEditorController::lineStyleChoices() const {
    QVariantList choices;
    const auto& styles = lineStyles();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        choices.append(QVariantMap{{"value", static_cast<int>(i)},
                                   {"label", QString::fromUtf8(lineStyleName(styles[i]).data())}});
    }
    return choices;
}

QStringList DrawingEditorController::customColors() const {
    QStringList colors;
    for (const std::string& hex : editor::customColorGrid()) colors << QString::fromStdString(hex);
    return colors;
}

int DrawingEditorController::customColorColumns() const {
    return editor::kCustomColorColumns;
}

void DrawingEditorController::chooseLineStyle(int index) {
    const auto& styles = lineStyles();
    // Ignores numbers outside the list, including the -1 of currentLineStyle().
    if (index < 0 || static_cast<std::size_t>(index) >= styles.size()) return;
    run(editor::command::SetLineStyle{styles[static_cast<std::size_t>(index)]});
}

// Returns false and leaves the colour as it was when the typed text is no colour; otherwise the
// parsed form takes the same way as other chosen colours.
bool DrawingEditorController::chooseCustomColor(const QString& typed) {
    const auto hex = editor::typedHexColor(typed.toStdString());
    if (!hex) return false;
    chooseColor(QString::fromStdString(*hex));
    return true;
}

}  // namespace kestrin::app
