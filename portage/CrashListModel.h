#pragma once
// The shown crash-list records as a table: "№", "Дата/время", "Запись", with the pointer and
// bad-sum colours.

#include <QAbstractTableModel>
#include <vector>

#include "portage/core/CrashList.h"

namespace zrx {

class TCrashListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<TCrashRow> rows);
  const std::vector<TCrashRow>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TCrashRow> rows_;
};

}  // namespace zrx
