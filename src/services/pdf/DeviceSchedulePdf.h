// The device schedule as PDF pages: A4 portrait, the title, then the table of
// state::DeviceScheduleTable with its header on every page and each row's cells wrapped to
// their column, continued on as many pages as the rows need, then the total. Drawn with
// QPainter as text, so a reader can search and copy it.
#pragma once

#include <QByteArray>
#include <span>

#include "state/DeviceScheduleTable.h"

namespace kestrin::services {

// The schedule as a PDF document of its own; empty when it cannot be written.
QByteArray deviceSchedulePdf(const state::DeviceScheduleTable& table);
// Several schedules (the devices, the measured shapes) in one document, each from a page of
// its own.
QByteArray deviceSchedulePdf(std::span<const state::DeviceScheduleTable> tables);

}  // namespace kestrin::services
