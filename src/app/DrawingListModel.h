// The drawing list as a list model for the drawing list screen: one row per drawing, in the
// view model's order. The view model is its only writer and keeps the records here, so the
// list exists once; rows change one at a time where a single drawing changed, so a view
// keeps its place.
#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <vector>

#include "model/DrawingRecord.h"

namespace kestrin::app {

class DrawingListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LocalIdRole,
        NameRole,
        ProjectIdRole,
        ProjectNameRole,
        OriginalPathRole,
        LocalFilePathRole,
        SyncStateRole,  // the state's text value ("DOWNLOADED", ...)
        IsSavedOnPhoneRole,
        UpdatedByRole,
        UpdatedByNameRole,
        UpdatedAtRole,
    };
    Q_ENUM(Role)

    explicit DrawingListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<DrawingRecord>& records() const { return records_; }

    void reset(std::vector<DrawingRecord> records);
    void replace(std::size_t row, DrawingRecord record);
    void insertFront(DrawingRecord record);
    void remove(std::size_t row);

private:
    std::vector<DrawingRecord> records_;
};

}  // namespace kestrin::app
