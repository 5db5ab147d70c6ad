/*
 * Presents a decoded event journal as a Qt table model. Load copies the raw bytes and decodes the
 * record list once inside a model reset. Afterwards data() builds a row's cell texts from the kept
 * bytes only when a view asks for that cell.
 */
#include "portage/JournalModel.h"

#include <QBrush>
#include <QColor>

namespace zrx {

void TJournalModel::Load(std::span<const uint8_t> data) {
  // Between beginResetModel and endResetModel, views drop every index they hold, so replacing both
  // vectors cannot leave a view pointing past the new record count.
  beginResetModel();
  data_.assign(data.begin(), data.end());
  // Records are decoded from the copy in data_, which data() reads again for cell texts, so the
  // span passed in need not outlive Load.
  records_ = DecodeJournal(data_);
  endResetModel();
}

int TJournalModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has children; a valid parent gets 0, so views treat the model as a
  // flat table.
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int TJournalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kJournalColumnCount; }

QVariant TJournalModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TJournalRecord& record = records_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    const std::string text = JournalCells(data_, record)[static_cast<size_t>(index.column())];
    return text.empty() ? QString::fromUtf8(kEmptyCellText) : QString::fromStdString(text);
  }
  if (role == Qt::BackgroundRole) {
    const TJournalColour colour = JournalColour(record);
    if (colour == TJournalColour::Window) return {};
    return QBrush(QColor::fromRgb(JournalColourRgb(colour)));
  }
  return {};
}

QVariant TJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString::fromUtf8(JournalColumnTitle(section));
}

}  // namespace zrx
