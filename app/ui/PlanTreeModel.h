#pragma once
// The day-plan, week-plan and year-plan trees as item models over the project's plans. Day
// and week plans have two levels (plan rows, entry rows); the year plan one. Texts, images,
// pick-lists and what may be edited come from the plan rules.

#include <QAbstractItemModel>

#include "app/core/PlanRules.h"

namespace zrx {

class TProject;

enum class PlanTreeKind { Day, Week, Year };

class PlanTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // Item data of a pick-list cell: a QVariantList of maps {text, value, checked, enabled, image}.
  static constexpr int PickListRole = Qt::UserRole + 1;
  // Time cells: QVariantMap {minutes, min, max, absolute, hourlyBox}; date cells {date, min, max}.
  static constexpr int EditorRole = Qt::UserRole + 2;

  PlanTreeModel(TProject& project, PlanTreeKind kind, QObject* parent = nullptr);

  PlanTreeKind kind() const { return kind_; }
  TProject& project() const { return project_; }
  // After a structural change or a new project: everything read again.
  void rebuild();
  TPlanFocus focusOf(const QModelIndex& index) const;
  QModelIndex indexOf(TPlanFocus focus, int column = 0) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  // A cell was changed by the user (the project is modified).
  void edited();

 private:
  bool twoLevels() const { return kind_ != PlanTreeKind::Year; }
  int planCount() const;
  int entryCount(int plan) const;
  QVariant planData(int plan, int column, int role) const;
  QVariant entryData(TPlanFocus f, int column, int role) const;
  bool setEntry(TPlanFocus f, int column, const QVariant& value);

  TProject& project_;
  PlanTreeKind kind_;
};

// Our images of the plan trees.
QIcon PlanImageIcon(TPlanImage image);

}  // namespace zrx
