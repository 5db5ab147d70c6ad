#pragma once
// The event journal as a table: records are found once, their texts are made only for the
// rows a view asks for, so a full journal memory shows at once.

#include <QAbstractTableModel>
#include <cstdint>
#include <span>
#include <vector>

#include "portage/core/JournalDecoder.h"

namespace zrx {

class TJournalModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void Load(std::span<const uint8_t> data);
  const std::vector<uint8_t>& Data() const { return data_; }
  const std::vector<TJournalRecord>& Records() const { return records_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<uint8_t> data_;
  std::vector<TJournalRecord> records_;
};

// What an empty cell shows.
inline constexpr const char* kEmptyCellText = "(пусто)";

}  // namespace zrx
