#include "app/QmlValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace kestrin::app {

QVariant qmlValue(const Json& json) {
    const std::string text = dumpCompact(Json::array({json}));
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Wrapped in an array so that a bare value (text, number) goes through the same reader.
    return document.array().isEmpty() ? QVariant() : document.array().first().toVariant();
}

QVariant qmlText(const std::optional<std::string>& text) {
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

}  // namespace kestrin::app
