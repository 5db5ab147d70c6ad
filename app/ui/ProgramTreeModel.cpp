/*
 * Shows the project's work cycles, with each cycle's phases as child rows, reading the project on
 * every call so that rebuild only resets the views. ProgramCell supplies text, colours, hints and
 * anchor flags, and ProgramEditAt decides whether a cell can be edited and how. setData applies a
 * change through ApplyProgramName or ApplyProgramValue, then refreshes every cell, because one
 * value can change others, and emits edited.
 */
#include "app/ui/ProgramTreeModel.h"

#include <QGuiApplication>
#include <QPalette>

#include "app/ui/GridModel.h"
#include "model/Project.h"

namespace zrx {

// Cycle rows carry id 0; phase rows their cycle's index + 1.
ProgramTreeModel::ProgramTreeModel(TProject& project, QObject* parent) : QAbstractItemModel(parent), project_(project) {}

void ProgramTreeModel::rebuild() {
  beginResetModel();
  endResetModel();
}

// Sends one dataChanged over all cycle rows and all pcCount columns, then one more per cycle for
// its phase rows, because a range over top-level rows does not cover children. The rows stay as
// they are, so selection and expansion survive. An empty tree sends nothing.
void ProgramTreeModel::refreshValues() {
  const int cycles = rowCount();
  if (cycles == 0) return;
  emit dataChanged(index(0, 0), index(cycles - 1, pcCount - 1));
  for (int c = 0; c < cycles; ++c) {
    const QModelIndex parent = index(c, 0);
    if (const int items = rowCount(parent); items > 0)
      emit dataChanged(index(0, 0, parent), index(items - 1, pcCount - 1, parent));
  }
}

TProgramRow ProgramTreeModel::rowOf(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  // For example, id 3 at row 1 is phase 1 of cycle 2.
  if (index.internalId() == 0) return {index.row(), -1};
  return {int(index.internalId()) - 1, index.row()};
}

QModelIndex ProgramTreeModel::indexOf(TProgramRow row, int column) const {
  // Both levels are checked against rowCount, so a row that no longer exists gives an invalid
  // index; TProgramsFrame::rebuild relies on this to fall back to the first cycle.
  if (row.Cycle < 0 || row.Cycle >= rowCount()) return {};
  const QModelIndex cycle = index(row.Cycle, column);
  if (row.Item < 0) return cycle;
  return row.Item < rowCount(index(row.Cycle, 0)) ? index(row.Item, column, index(row.Cycle, 0)) : QModelIndex();
}

QModelIndex ProgramTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
}

QModelIndex ProgramTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int ProgramTreeModel::rowCount(const QModelIndex& parent) const {
  // Ordinary cycles are the cycle grid's.
  if (!project_.HasOption(poExtendedYearPlan)) return 0;
  if (!parent.isValid()) return project_.WorkCycles().Count();
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  const TProgram* cycle = project_.WorkCycles().CycleByIndex(parent.row());
  // If CycleByIndex returns null, the row has no phase rows.
  return cycle ? cycle->Count() : 0;
}

int ProgramTreeModel::columnCount(const QModelIndex&) const { return pcCount; }

QVariant ProgramTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TProgramRow row = rowOf(index);
  const TGridCell cell = ProgramCell(project_, row, index.column());
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(cell.Text);
    case Qt::EditRole:
      // The name cell's editor starts from the stored name rather than from the display text.
      if (row.IsCycle() && index.column() == pcName)
        return QString::fromStdString(project_.WorkCycles().CycleByIndex(row.Cycle)->Name());
      return QString::fromStdString(cell.Text);
    case Qt::BackgroundRole: return RgbColour(cell.Background);
    case Qt::ForegroundRole:
      // Highlighted cells use the application palette's highlight colour instead of the cell's own
      // foreground colour.
      return cell.Highlight ? QGuiApplication::palette().color(QPalette::Highlight) : RgbColour(cell.Foreground);
    case Qt::ToolTipRole: return cell.Hint.empty() ? QVariant() : QVariant(QString::fromStdString(cell.Hint));
    case AnchorRole: return cell.Anchor;
    case SpinRole: {
      const TProgramEdit e = ProgramEditAt(project_, row, index.column());
      // The delegate opens a spin box only when this map is present, so names and cells that can't
      // be edited return nothing here.
      if (e.Kind == TProgramEditKind::None || e.Kind == TProgramEditKind::Name) return {};
      return QVariantMap{{"min", e.Range.Min}, {"max", e.Range.Max}, {"value", e.Value}};
    }
  }
  return {};
}

// A value equal to the stored one returns true without applying anything, so neither a refresh nor
// edited follows and the project is not marked modified.
bool ProgramTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const TProgramRow row = rowOf(index);
  const TProgramEdit e = ProgramEditAt(project_, row, index.column());
  switch (e.Kind) {
    case TProgramEditKind::None: return false;
    case TProgramEditKind::Name: {
      const std::string name = value.toString().toStdString();
      if (name == project_.WorkCycles().CycleByIndex(row.Cycle)->Name()) return true;
      ApplyProgramName(project_, row.Cycle, name);
      break;
    }
    default:
      if (value.toInt() == e.Value) return true;
      // If ApplyProgramValue rejects the value, the call returns false with no refresh and no
      // signal.
      if (!ApplyProgramValue(project_, row, index.column(), value.toInt())) return false;
  }
  // A Tmin or a duration changes lengths of other rows too.
  refreshValues();
  emit edited();
  return true;
}

// A cell can be edited exactly when ProgramEditAt reports an edit kind other than None.
Qt::ItemFlags ProgramTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (ProgramEditAt(project_, rowOf(index), index.column()).Kind != TProgramEditKind::None) f |= Qt::ItemIsEditable;
  return f;
}

QVariant ProgramTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString::fromStdString(ProgramColumnTitle(section));
}

}  // namespace zrx
