/*
 * Serves the day, week and year plan trees to Qt views by reading the project's plans on every
 * call and keeping no copy of them, so rebuild only has to reset the views. Each index stores its
 * place in its internal id: 0 for plan rows and year entries, plan row + 1 for entry rows; focusOf
 * and parent turn that back into a plan and an entry. data passes plan rows to planData and
 * entries to entryData. setData checks flags, writes a plan name or goes through setEntry, and
 * then refreshes the whole tree and emits edited. Icons for plan images are painted once and then
 * reused.
 */
#include "app/ui/PlanTreeModel.h"

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <map>

#include "model/Plans.h"
#include "model/Project.h"
#include "model/Text.h"

namespace zrx {
namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The date value of 30 December 1899 is 0.
const QDate kDateZero(1899, 12, 30);
// For example, DateOf(1) is 31 December 1899 and ValueOf(QDate(1900, 1, 1)) is 2; the two
// functions undo each other for any date QDate can hold.
QDate DateOf(int value) { return kDateZero.addDays(value); }
int ValueOf(const QDate& date) { return static_cast<int>(kDateZero.daysTo(date)); }

// Builds the value stored under PickListRole: one map per item, in the same order. The image goes
// in as its integer enum value so that it fits in a QVariant.
QVariantList PickList(const std::vector<TPickItem>& items) {
  QVariantList out;
  for (const auto& i : items)
    out.push_back(QVariantMap{{"text", Q(i.Text)},
                              {"value", i.Value},
                              {"checked", i.Checked},
                              {"enabled", i.Enabled},
                              {"image", static_cast<int>(i.Image)}});
  return out;
}

}  // namespace

// piNone and any image missing from kLooks give a null icon, so the cell shows no image; those two
// cases are never cached.
QIcon PlanImageIcon(TPlanImage image) {
  if (image == piNone) return {};
  // Painted once: a large tree asks for thousands of them.
  static std::map<TPlanImage, QIcon> cache;
  // The cache is a function-level static, so every model and every tree shares the same icons.
  if (auto it = cache.find(image); it != cache.end()) return it->second;
  static const struct {
    TPlanImage image;
    QColor colour;
    const char* letter;
  } kLooks[] = {{piPlanUsed, QColor(0x2E, 0x8B, 0x57), "✓"}, {piOffCycle, QColor(0x60, 0x60, 0x60), "О"},
                {piYellowBlinkCycle, QColor(0xE0, 0xA8, 0x00), "Ж"}, {piWorkCycle, QColor(0x00, 0x4E, 0x9B), "Ц"},
                {piDayPlanRef, QColor(0x6A, 0x3D, 0x9A), "С"}, {piWeekPlanRef, QColor(0xB1, 0x59, 0x28), "Н"}};
  for (const auto& look : kLooks) {
    if (look.image != image) continue;
    // Each look is drawn on a 16x16 transparent pixmap: a rounded square inset by 1 px with 3 px
    // corners in the look's colour, then a bold white 10-pixel letter centred on the full square.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(look.colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(look.letter));
    // Painting has to end before the pixmap becomes an icon.
    p.end();
    return cache[image] = QIcon(pm);
  }
  return {};
}

PlanTreeModel::PlanTreeModel(TProject& project, PlanTreeKind kind, QObject* parent)
    : QAbstractItemModel(parent), project_(project), kind_(kind) {}

// An empty reset still makes every attached view drop its indexes, selection and expansion and ask
// for all rows again, so the caller has to expand the tree and restore the focus afterwards.
void PlanTreeModel::rebuild() {
  beginResetModel();
  endResetModel();
}

int PlanTreeModel::planCount() const {
  switch (kind_) {
    case PlanTreeKind::Day: return project_.Plans().DayPlans().Count();
    case PlanTreeKind::Week: return project_.Plans().WeekPlans().Count();
    // The year plan has no plan level; its entries are counted by entryCount.
    case PlanTreeKind::Year: return 0;
  }
  return 0;
}

// For Day and Week, plan must be a valid plan index. For Year the argument is ignored, which is
// why rowCount passes 0.
int PlanTreeModel::entryCount(int plan) const {
  switch (kind_) {
    case PlanTreeKind::Day: return project_.Plans().DayPlans()[plan]->Count();
    case PlanTreeKind::Week: return project_.Plans().WeekPlans()[plan]->Count();
    case PlanTreeKind::Year: return project_.Plans().YearPlan().Count();
  }
  return 0;
}

// The third entry of the second plan (row 2, id 2) gives {1, 2}. A plan row gives {row, -1}, a
// year entry gives {-1, row}, and an invalid index gives a default focus.
TPlanFocus PlanTreeModel::focusOf(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  if (!twoLevels()) return {-1, index.row()};
  if (index.internalId() == 0) return {index.row(), -1};
  return {static_cast<int>(index.internalId()) - 1, index.row()};
}

// Works as the inverse of focusOf. For Year, Plan is ignored and a negative Entry gives no index.
// Entry indexes hang under the plan's column-0 index, because only column 0 of a plan row has
// children. Rows out of range come back invalid through hasIndex.
QModelIndex PlanTreeModel::indexOf(TPlanFocus focus, int column) const {
  if (!twoLevels()) return focus.Entry >= 0 ? index(focus.Entry, column) : QModelIndex();
  if (focus.Plan < 0) return {};
  const QModelIndex plan = index(focus.Plan, column);
  return focus.Entry < 0 ? plan : index(focus.Entry, column, index(focus.Plan, 0));
}

// hasIndex checks row and column against rowCount and columnCount of the parent.
QModelIndex PlanTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  // Entry rows carry their plan's index + 1; plan rows (and year entries) carry 0.
  return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
}

// Plan rows and year entries have id 0 and so have no parent; an entry's parent is rebuilt from id
// - 1, always at column 0.
QModelIndex PlanTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(static_cast<int>(child.internalId()) - 1, 0, quintptr(0));
}

// In the flat year tree only the root has rows. In the two-level trees, entry rows and column 1 of
// plan rows have no children, so the expand arrows appear only in column 0.
int PlanTreeModel::rowCount(const QModelIndex& parent) const {
  if (!twoLevels()) return parent.isValid() ? 0 : entryCount(0);
  if (!parent.isValid()) return planCount();
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return entryCount(parent.row());
}

int PlanTreeModel::columnCount(const QModelIndex&) const { return 2; }

// The rows of kHeaders follow PlanTreeKind's declaration order (Day, Week, Year); section is 0 or
// 1, as columnCount allows.
QVariant PlanTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeaders[3][2] = {{"Время", "Цикл"}, {"ДН", "План"}, {"Дата", "План"}};
  return QString::fromUtf8(kHeaders[static_cast<int>(kind_)][section]);
}

QVariant PlanTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TPlanFocus f = focusOf(index);
  if (f.Entry < 0) return planData(f.Plan, index.column(), role);
  return entryData(f, index.column(), role);
}

// Only reached for the Day and Week trees, because the year tree has no plan rows. DisplayRole and
// EditRole give the same text, so the name editor opens on the current name.
QVariant PlanTreeModel::planData(int plan, int column, int role) const {
  const TPlans& plans = project_.Plans();
  const TLinkedObject* p = kind_ == PlanTreeKind::Day ? static_cast<const TLinkedObject*>(plans.DayPlans()[plan])
                                                      : plans.WeekPlans()[plan];
  const bool used = kind_ == PlanTreeKind::Day ? DayPlanInUse(plans, *plans.DayPlans()[plan])
                                               : WeekPlanInUse(plans, *plans.WeekPlans()[plan]);
  if (role == Qt::DisplayRole || role == Qt::EditRole) return column == 0 ? Q(PlanNumberText(plan)) : Q(p->Name());
  if (role == Qt::DecorationRole) {
    // Plans in use are marked in column 0. Week plan names also show the week-plan image; day plan
    // names show no image.
    if (column == 0 && used) return PlanImageIcon(piPlanUsed);
    if (column == 1 && kind_ == PlanTreeKind::Week) return PlanImageIcon(piWeekPlanRef);
  }
  return {};
}

// For each kind: display text for both columns, an image for column 1, pick lists for cells chosen
// from a list, and an EditorRole map for the cells that need their own editor (day times and year
// dates).
QVariant PlanTreeModel::entryData(TPlanFocus f, int column, int role) const {
  const TPlans& plans = project_.Plans();
  switch (kind_) {
    case PlanTreeKind::Day: {
      const TDayPlan& plan = *plans.DayPlans()[f.Plan];
      const TDayPlanItem* item = plan.Item(f.Entry);
      if (role == Qt::DisplayRole) return column == 0 ? Q(item->TimeText()) : Q(CycleText(project_, item->Cycle()));
      if (role == Qt::DecorationRole && column == 1) return PlanImageIcon(CycleImage(project_, item->Cycle()));
      if (role == PickListRole && column == 1) return PickList(CyclePickList(project_, item->Cycle()));
      // The allowed range comes from DayEntryTimeRange for this entry. hourlyBox carries whatever
      // HourlyBoxOffered reports for the item.
      if (role == EditorRole && column == 0) {
        const TRange r = DayEntryTimeRange(plan, f.Entry);
        return QVariantMap{{"minutes", int(item->Time())}, {"min", r.Min}, {"max", r.Max},
                           {"absolute", item->IsAbsolute()}, {"hourlyBox", HourlyBoxOffered(project_, *item)}};
      }
      return {};
    }
    case PlanTreeKind::Week: {
      const TWeekPlan& plan = *plans.WeekPlans()[f.Plan];
      const TWeekPlanItem* item = plan.Item(f.Entry);
      if (role == Qt::DisplayRole)
        return column == 0 ? Q(std::string(WeekdayName(item->Weekday()))) : Q(DayPlanText(plans, item->DayPlan()));
      // WeekdayColour gives a packed RGB value, which becomes the text colour of the weekday cell.
      if (role == Qt::ForegroundRole && column == 0) return QColor(QRgb(WeekdayColour(item->Weekday())));
      if (role == Qt::DecorationRole && column == 1) return PlanImageIcon(piDayPlanRef);
      // Both week columns are pick lists: column 0 lists the weekdays allowed for this entry,
      // column 1 lists the day plans.
      if (role == PickListRole)
        return column == 0 ? PickList(WeekdayPickList(plan, f.Entry)) : PickList(DayPlanPickList(plans, item->DayPlan()));
      return {};
    }
    case PlanTreeKind::Year: {
      const TYearPlan& year = plans.YearPlan();
      const TYearPlanItem* item = year.Item(f.Entry);
      if (role == Qt::DisplayRole) return column == 0 ? Q(item->DateText()) : Q(WeekPlanText(plans, item->WeekPlan()));
      if (role == Qt::DecorationRole && column == 1) return PlanImageIcon(piWeekPlanRef);
      if (role == PickListRole && column == 1) return PickList(WeekPlanPickList(plans, item->WeekPlan()));
      if (role == EditorRole && column == 0) {
        const TRange r = YearEntryDateRange(year, f.Entry);
        // Dates go out as QDate so the editor works with calendar days; setEntry expects a QDate
        // back and converts it with ValueOf.
        return QVariantMap{{"date", DateOf(item->Date())}, {"min", DateOf(r.Min)}, {"max", DateOf(r.Max)}};
      }
      return {};
    }
  }
  return {};
}

// Plan rows can be edited only in the name column. Entry rows can always be edited in column 1,
// and in column 0 whenever EntryStartEditable allows it for that entry number.
Qt::ItemFlags PlanTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TPlanFocus at = focusOf(index);
  const bool editable = at.Entry < 0 ? index.column() == 1 : (index.column() == 1 || EntryStartEditable(at.Entry));
  return editable ? f | Qt::ItemIsEditable : f;
}

bool PlanTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // A wrong role, an invalid index or a cell that can't be edited returns false without changing
  // anything or sending any signal.
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const TPlanFocus f = focusOf(index);
  if (f.Entry < 0) {
    // Names hold 41 characters of code page 1251.
    const std::string name = Utf8Left(value.toString().toStdString(), MaxPlanNameLength);
    TPlans& plans = project_.Plans();
    if (kind_ == PlanTreeKind::Day) plans.DayPlans()[f.Plan]->SetName(name);
    else plans.WeekPlans()[f.Plan]->SetName(name);
  } else if (!setEntry(f, index.column(), value)) {
    return false;
  }
  // Other rows name this plan or cycle: the whole tree shows the change.
  emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, 1));
  // A range over top-level rows does not reach child rows, so the entries of the edited plan are
  // refreshed separately.
  if (twoLevels() && f.Plan >= 0) {
    const QModelIndex plan = this->index(f.Plan, 0);
    if (rowCount(plan) > 0) emit dataChanged(this->index(0, 0, plan), this->index(rowCount(plan) - 1, 1, plan));
  }
  // edited is emitted last, after the views have the new values.
  emit edited();
  return true;
}

// Each branch checks the value against the plan rules before writing anything. A rejected value
// leaves the item untouched and returns false.
bool PlanTreeModel::setEntry(TPlanFocus f, int column, const QVariant& value) {
  TPlans& plans = project_.Plans();
  switch (kind_) {
    case PlanTreeKind::Day: {
      TDayPlan& plan = *plans.DayPlans()[f.Plan];
      TDayPlanItem* item = plan.Item(f.Entry);
      if (column == 1) {
        // The cycle cell gets the chosen pick value as an int; CycleOfPick turns it into a cycle,
        // and no cycle means the value is rejected.
        TCycle* cycle = CycleOfPick(project_, value.toInt());
        if (!cycle) return false;
        item->SetCycle(cycle);
        return true;
      }
      // The time cell expects a map. A missing "minutes" reads as 0 and is checked against the
      // range like any other value. For example, with a range of {60, 120}, 130 is rejected. A
      // missing "absolute" counts as true.
      const QVariantMap m = value.toMap();
      const TRange r = DayEntryTimeRange(plan, f.Entry);
      const int minutes = m.value("minutes").toInt();
      if (minutes < r.Min || minutes > r.Max) return false;
      item->SetTime(minutes);
      item->SetAbsolute(m.value("absolute", true).toBool());
      return true;
    }
    case PlanTreeKind::Week: {
      TWeekPlan& plan = *plans.WeekPlans()[f.Plan];
      TWeekPlanItem* item = plan.Item(f.Entry);
      // Both week columns carry an int. Column 0 is a weekday, which must lie between FirstDayOf
      // and LastDayOf for this entry. Column 1 is an index into the day plans: with 5 day plans, 4
      // is accepted and 5 is rejected.
      const int v = value.toInt();
      if (column == 0) {
        if (v < plan.FirstDayOf(f.Entry) || v > plan.LastDayOf(f.Entry)) return false;
        item->SetWeekday(v);
      } else {
        if (v < 0 || v >= plans.DayPlans().Count()) return false;
        item->SetDayPlan(plans.DayPlans()[v]);
      }
      return true;
    }
    case PlanTreeKind::Year: {
      TYearPlan& year = plans.YearPlan();
      TYearPlanItem* item = year.Item(f.Entry);
      if (column == 0) {
        // An invalid QDate makes daysTo return 0; that value still has to pass the range check
        // below.
        const int date = ValueOf(value.toDate());
        const TRange r = YearEntryDateRange(year, f.Entry);
        if (date < r.Min || date > r.Max) return false;
        item->SetDate(date);
      } else {
        const int v = value.toInt();
        // The value is an index into the week plans, checked against their count.
        if (v < 0 || v >= plans.WeekPlans().Count()) return false;
        item->SetWeekPlan(plans.WeekPlans()[v]);
      }
      return true;
    }
  }
  // Reached only if kind_ holds none of the three enumerators.
  return false;
}

}  // namespace zrx
