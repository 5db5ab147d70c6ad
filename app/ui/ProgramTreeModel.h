#pragma once
// The extended work cycles as a two-level item model: cycle rows with their phase rows under
// them. Texts, colours and editors come from the program-tree rules; edits apply at once.

#include <QAbstractItemModel>

#include "app/core/ProgramTree.h"

namespace zrx {

class ProgramTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // Cells with a spin editor: QVariantMap {min, max, value}; the name cell has none.
  static constexpr int SpinRole = Qt::UserRole + 1;
  static constexpr int AnchorRole = Qt::UserRole + 2;

  explicit ProgramTreeModel(TProject& project, QObject* parent = nullptr);

  // After a structural change or a new project: everything read again.
  void rebuild();
  // Values changed elsewhere (a phase's Tmin, a cycle length): every cell read again.
  void refreshValues();
  TProgramRow rowOf(const QModelIndex& index) const;
  QModelIndex indexOf(TProgramRow row, int column = 0) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  // The user changed a value (the project is modified).
  void edited();

 private:
  TProject& project_;
};

}  // namespace zrx
