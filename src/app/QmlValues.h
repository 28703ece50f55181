// The records as QML sees them: each one as a map with the keys of its JSON form, lists of
// records as lists of maps, absent values as an invalid QVariant (undefined in QML).
#pragma once

#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "model/JsonFields.h"

namespace kestrin::app {

QVariant qmlValue(const Json& json);
QVariant qmlText(const std::optional<std::string>& text);

template <class Record>
QVariant qmlRecord(const std::optional<Record>& record) {
    return record ? qmlValue(record->toJson()) : QVariant();
}

template <class Record>
QVariantList qmlRecords(const std::vector<Record>& records) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(records.size()));
    for (const Record& record : records) list.push_back(qmlValue(record.toJson()));
    return list;
}

}  // namespace kestrin::app
