/*
 * Exposes crash rows as a flat three-column Qt table (number, date/time and record text), with
 * background colours for the pointer row and for bad-sum rows. SetRows swaps the whole vector
 * inside a model reset so attached views reload.
 */
#include "portage/CrashListModel.h"

#include <QBrush>
#include <QColor>

namespace zrx {

namespace {
const QColor kPointerColour(255, 255, 204);
const QColor kBadSumColour(255, 204, 204);
}  // namespace

void TCrashListModel::SetRows(std::vector<TCrashRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int TCrashListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a child query, and the table has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TCrashListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant TCrashListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TCrashRow& row = rows_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case 0: return QString::fromStdString(row.number);
      case 1: return QString::fromStdString(row.dateTime);
      default: return QString::fromStdString(row.text);
    }
  }
  if (role == Qt::BackgroundRole) {
    // The pointer colour wins when a row is both at the pointer and has a bad sum.
    if (row.atPointer) return QBrush(kPointerColour);
    if (row.sumBad) return QBrush(kBadSumColour);
  }
  return {};
}

QVariant TCrashListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"№", "Дата/время", "Запись"};
  return section >= 0 && section < 3 ? QString::fromUtf8(kTitles[section]) : QVariant();
}

}  // namespace zrx
