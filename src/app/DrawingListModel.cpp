/*
 * Presents a vector of drawing records to Qt views as a flat list, one row per record, with the
 * record's fields available as roles. Views find the role numbers through roleNames() and fetch
 * values through data(), which converts them to types QML can read. The four mutators are the way
 * records change, and each pairs its change to the vector with the matching model notification, so
 * attached views stay in step. Nothing here saves or sorts: order and persistence belong to the
 * caller.
 */
#include "app/DrawingListModel.h"

#include <QString>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace kestrin::app {
namespace {

QVariant text(const std::string& value) {
    return QString::fromStdString(value);
}

// An empty optional becomes an invalid QVariant, which QML sees as undefined. Strings are
// converted to QString because QML cannot use a std::string held in a variant.
template <class T>
QVariant optionalValue(const std::optional<T>& value) {
    if (!value) return {};
    if constexpr (std::is_same_v<T, std::string>) {
        return QString::fromStdString(*value);
    } else {
        return QVariant::fromValue(*value);
    }
}

}  // namespace

DrawingListModel::DrawingListModel(QObject* parent) : QAbstractListModel(parent) {}

// A valid parent means a view is asking for the children of a row, and rows of a flat list have
// none.
int DrawingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

QVariant DrawingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= records_.size()) {
        return {};
    }
    const DrawingRecord& r = records_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return text(r.name);
        case IdRole:
            return QVariant::fromValue(static_cast<qint64>(r.id));
        case LocalIdRole:
            return text(r.localId);
        case ProjectIdRole:
            return QVariant::fromValue(static_cast<qint64>(r.projectId));
        case ProjectNameRole:
            return optionalValue(r.projectName);
        case OriginalPathRole:
            return text(r.originalPath);
        case LocalFilePathRole:
            return optionalValue(r.localFilePath);
        case SyncStateRole:
            return text(std::string(textValue(r.syncState)));
        case IsSavedOnPhoneRole:
            return r.isSavedOnPhone();
        // Cast by hand instead of going through optionalValue(), so the variant holds a qint64
        // like the other ids.
        case UpdatedByRole:
            return r.updatedBy ? QVariant::fromValue(static_cast<qint64>(*r.updatedBy))
                               : QVariant();
        case UpdatedByNameRole:
            return optionalValue(r.updatedByName);
        case UpdatedAtRole:
            return optionalValue(r.updatedAt);
        default:
            return {};
    }
}

QHash<int, QByteArray> DrawingListModel::roleNames() const {
    return {
        {IdRole, "id"},
        {LocalIdRole, "localId"},
        {NameRole, "name"},
        {ProjectIdRole, "projectId"},
        {ProjectNameRole, "projectName"},
        {OriginalPathRole, "originalPath"},
        {LocalFilePathRole, "localFilePath"},
        {SyncStateRole, "syncState"},
        {IsSavedOnPhoneRole, "isSavedOnPhone"},
        {UpdatedByRole, "updatedBy"},
        {UpdatedByNameRole, "updatedByName"},
        {UpdatedAtRole, "updatedAt"},
    };
}

// A full reset makes views rebuild their rows; the single-row methods below avoid that.
void DrawingListModel::reset(std::vector<DrawingRecord> records) {
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
}

// at() throws for a row outside the list before any signal is sent. dataChanged names no roles, so
// views refresh the whole row.
void DrawingListModel::replace(std::size_t row, DrawingRecord record) {
    records_.at(row) = std::move(record);
    const QModelIndex changed = index(static_cast<int>(row));
    emit dataChanged(changed, changed);
}

void DrawingListModel::insertFront(DrawingRecord record) {
    beginInsertRows({}, 0, 0);
    records_.insert(records_.begin(), std::move(record));
    endInsertRows();
}

// `row` must be below records().size(). The begin call has to come before the erase, as views
// still look up the old rows while it runs.
void DrawingListModel::remove(std::size_t row) {
    const int at = static_cast<int>(row);
    beginRemoveRows({}, at, at);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(row));
    endRemoveRows();
}

}  // namespace kestrin::app
