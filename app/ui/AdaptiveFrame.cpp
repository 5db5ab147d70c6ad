/*
 * Edits the adaptive-control detectors of the session's project: a list of algorithms on the left,
 * on the right a two-level tree of groups, one per target, with their detectors, and below it the
 * selected algorithm's parameter. The tree is only a view of TAdaptive and rebuild() refills it
 * from scratch. Edits arrive through the delegate's editors, the target pop-up menu, drag and drop
 * and the Ctrl+1/2 shortcuts, and become TAdaptive calls; on success edited() marks the session
 * modified and rebuilds with the detector focused, and on refusal refused carries the limit text.
 * filling_ is set while rebuild fills the model, so its own changes are not taken as edits.
 */
#include "app/ui/AdaptiveFrame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QValidator>
#include <QVBoxLayout>

#include "app/core/ProjectSession.h"
#include "model/Cp1251.h"
#include "model/Phase.h"
#include "model/Project.h"

namespace zrx {
namespace {

// Numbers and weights edited by the spin boxes (display and edit text are one in an item).
constexpr int ValueRole = Qt::UserRole + 4;
// The drop-down choice of a group row.
constexpr int GroupPickRole = Qt::UserRole + 2;

// The length is passed explicitly, so the view needs no terminating zero.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Comments are stored in Windows-1251: what it lacks is refused as typed.
class Cp1251Validator : public QValidator {
 public:
  using QValidator::QValidator;
  // The UTF-8 text is checked whole; a keystroke that leaves a character outside the code page is
  // rejected.
  State validate(QString& input, int&) const override { return FitsCp1251(input.toStdString()) ? Acceptable : Invalid; }
};

// Spin boxes for the number and the weight, an edit box for the comment, the target
// drop-down of a group row. The detector row's target is a pop-up menu (see phaseCellClicked).
class DetectorDelegate : public QStyledItemDelegate {
 public:
  // Parented to the frame so Qt deletes it with it; the reference is used to read the algorithm
  // and the group choices.
  DetectorDelegate(TAdaptiveFrame& frame) : QStyledItemDelegate(&frame), frame_(frame) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int detector = index.data(TAdaptiveFrame::DetectorRole).toInt();
    switch (index.column()) {
      case TAdaptiveFrame::colPhase: {
        if (detector >= 0) return nullptr;
        auto* combo = new QComboBox(parent);
        // The combo lists groupChoices in order, so its index is the choice index that cellEdited
        // looks up.
        for (const auto& c : frame_.groupChoices()) combo->addItem(c.Text);
        return combo;
      }
      case TAdaptiveFrame::colNumber: {
        auto* spin = new QSpinBox(parent);
        spin->setRange(1, MaxDetectorNumber);
        return spin;
      }
      case TAdaptiveFrame::colWeight: {
        auto* spin = new QSpinBox(parent);
        spin->setSuffix(QStringLiteral("%"));
        // The recalculation algorithm allows 0..200 in steps of 1; other algorithms allow 0..100
        // in steps of 100, so the arrows only toggle between 0 and 100.
        if (frame_.algorithm() == RecalcAlgorithm) {
          spin->setRange(0, 200);
        } else {
          spin->setRange(0, 100);
          spin->setSingleStep(100);
        }
        return spin;
      }
      case TAdaptiveFrame::colComment: {
        auto* edit = new QLineEdit(parent);
        edit->setValidator(new Cp1251Validator(edit));
        return edit;
      }
      default: return nullptr;
    }
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      // The value comes from ValueRole, since the display text carries a "%" and a blank number
      // has no text.
      spin->setValue(index.data(ValueRole).toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setCurrentText(index.data(Qt::DisplayRole).toString());
    } else {
      QStyledItemDelegate::setEditorData(editor, index);
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // Stores the choice index, not its text; setData raises itemChanged, which reaches
      // cellEdited.
      if (combo->currentIndex() >= 0) model->setData(index, combo->currentIndex(), GroupPickRole);
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      // Takes text typed but not yet confirmed before the value is read.
      spin->interpretText();
      model->setData(index, spin->value(), ValueRole);
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
  }

 private:
  TAdaptiveFrame& frame_;
};

}  // namespace

TAdaptiveFrame::TAdaptiveFrame(ProjectSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("TAdaptiveFrame"));
  algorithms_ = new QListWidget(this);
  algorithms_->setObjectName(QStringLiteral("lbAlgorithms"));
  for (const auto& a : AdaptiveAlgorithms()) algorithms_->addItem(Q(a.Name));
  algorithms_->setMaximumWidth(260);

  model_ = new QStandardItemModel(this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Фаза"), QStringLiteral("Датчик"), QStringLiteral("Вес. коэфф."),
                                     QStringLiteral("Т экипаж"), QStringLiteral("Комментарий")});
  tree_ = new DetectorTree(this);
  tree_->setObjectName(QStringLiteral("vtDetectors"));
  tree_->setModel(model_);
  tree_->setItemDelegate(new DetectorDelegate(*this));
  // The crew time column is filled but kept hidden.
  tree_->setColumnHidden(colCrewTime, true);
  tree_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  tree_->setColumnWidth(colPhase, 90);
  tree_->setColumnWidth(colNumber, 70);
  tree_->setColumnWidth(colWeight, 90);

  auto* panel = new QGroupBox(QStringLiteral("Параметры алгоритма"), this);
  parameterLabel_ = new QLabel(panel);
  parameter_ = new QSpinBox(panel);
  parameter_->setObjectName(QStringLiteral("seParameter"));
  parameter_->setSuffix(QStringLiteral(" с"));
  auto* panelRow = new QHBoxLayout(panel);
  panelRow->addWidget(parameterLabel_);
  panelRow->addWidget(parameter_);
  panelRow->addStretch(1);

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Аглоритм"), this));
  left->addWidget(algorithms_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(tree_, 1);
  right->addWidget(panel);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->addLayout(left);
  row->addLayout(right, 1);

  connect(algorithms_, &QListWidget::currentRowChanged, this, [this](int row) {
    // setAlgorithm sets algorithm_ before it selects the row, so the signal it raises is ignored
    // here.
    if (row >= 0 && row != algorithm_) setAlgorithm(row);
  });
  // showParameter sets the value during rebuild; filling_ keeps that from being stored as an edit.
  // The value is narrowed to uint8_t.
  connect(parameter_, &QSpinBox::valueChanged, this, [this](int value) {
    if (filling_) return;
    adaptive().SetParameter(algorithm_, static_cast<uint8_t>(value));
    session_.setModified();
  });
  connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (!filling_) cellEdited(item->index());
  });
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    // Only a detector's phase cell opens the target menu; group rows edit their target through the
    // combo.
    if (index.column() == colPhase && index.data(DetectorRole).toInt() >= 0) phaseCellClicked(index);
  });
  connect(tree_, &DetectorTree::detectorDropped, this, &TAdaptiveFrame::dropDetector);
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit selectionChanged(); });
  // Either Ctrl key with 1 or 2.
  for (int a : {0, 1}) {
    // Ctrl+1 moves every detector to algorithm 0, Ctrl+2 to algorithm 1, while focus is anywhere
    // inside the frame.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | (a == 0 ? Qt::Key_1 : Qt::Key_2)), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, a] { moveAllTo(a); });
  }
  connect(&session_, &ProjectSession::projectReset, this, [this] { rebuild(); });
  algorithms_->setCurrentRow(0);
  rebuild();
}

void TAdaptiveFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refills on show, keeping the focused detector, so changes made elsewhere while hidden appear.
  rebuild(focusedDetector());
}

// Read from the session on every call, so after a project reset it refers to the new project.
TAdaptive& TAdaptiveFrame::adaptive() const { return session_.project().Adaptive(); }

void TAdaptiveFrame::setAlgorithm(int algorithm) {
  // Out-of-range rows are clamped: -1 becomes 0.
  algorithm_ = std::clamp(algorithm, 0, AdaptiveAlgorithmCount - 1);
  algorithms_->setCurrentRow(algorithm_);
  rebuild();
}

void TAdaptiveFrame::showParameter() {
  const auto& a = AdaptiveAlgorithms()[static_cast<size_t>(algorithm_)];
  const bool has = !a.ParameterLabel.empty();
  parameterLabel_->setText(Q(a.ParameterLabel));
  parameterLabel_->setToolTip(Q(a.ParameterHint));
  parameter_->setVisible(has);
  parameterLabel_->setVisible(has);
  parameter_->setEnabled(a.ParameterEnabled);
  // The range is set before the value, so the stored parameter is not clipped by the previous
  // algorithm's range.
  parameter_->setRange(a.Min, a.Max);
  parameter_->setValue(adaptive().Parameter(algorithm_));
}

// Algorithms that have detectors are shown in bold. Each group becomes a top-level row with -1 as
// DetectorRole in every column and only its phase cell editable; its detectors become child rows
// carrying their TAdaptive index. Under the recalculation algorithm the group shows the sum of the
// weights: 60 and 50 give "110%".
void TAdaptiveFrame::rebuild(const TDetector* focus) {
  filling_ = true;
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a) {
    QFont f = algorithms_->item(a)->font();
    f.setBold(adaptive().AlgorithmHasDetectors(a));
    algorithms_->item(a)->setFont(f);
  }
  showParameter();
  model_->removeRows(0, model_->rowCount());
  QModelIndex focusIndex;
  for (const auto& g : adaptive().Groups(algorithm_)) {
    QList<QStandardItem*> groupRow;
    for (int c = 0; c < colCount; ++c) groupRow.push_back(new QStandardItem);
    groupRow[colPhase]->setText(Q(adaptive().TargetCaption(g.Target)));
    groupRow[colPhase]->setData(-1, DetectorRole);
    for (int c = 1; c < colCount; ++c) groupRow[c]->setEditable(false);
    if (algorithm_ == RecalcAlgorithm) {
      int sum = 0;
      for (const TDetector* d : g.Detectors) sum += d->Weight;
      groupRow[colWeight]->setText(QStringLiteral("%1%").arg(sum));
    }
    for (QStandardItem* item : groupRow) item->setData(-1, DetectorRole);
    model_->appendRow(groupRow);
    for (const TDetector* d : g.Detectors) {
      QList<QStandardItem*> row;
      for (int c = 0; c < colCount; ++c) row.push_back(new QStandardItem);
      const int index = adaptive().IndexOf(d);
      for (QStandardItem* item : row) item->setData(index, DetectorRole);
      row[colPhase]->setText(Q(adaptive().TargetCaption(d->Target)));
      row[colPhase]->setEditable(false);
      row[colNumber]->setText(d->Number ? QString::number(d->Number) : QString());
      // A number of 0 shows blank, but the spin box then starts at the smallest free number.
      row[colNumber]->setData(d->Number ? d->Number : adaptive().SmallestFreeNumber(), ValueRole);
      // Numbers used by more than one detector are shown in red.
      if (adaptive().NumberRepeats(d)) row[colNumber]->setForeground(Qt::red);
      row[colWeight]->setText(QStringLiteral("%1%").arg(d->Weight));
      row[colWeight]->setData(int(d->Weight), ValueRole);
      row[colCrewTime]->setEditable(false);
      row[colComment]->setText(QString::fromStdString(d->Comment));
      groupRow[colPhase]->appendRow(row);
      if (d == focus) focusIndex = row[colPhase]->index();
    }
  }
  tree_->expandAll();
  filling_ = false;
  // Without a focused detector the first group row becomes current; an empty tree leaves no
  // current index.
  if (!focusIndex.isValid() && model_->rowCount() > 0) focusIndex = model_->index(0, 0);
  tree_->setCurrentIndex(focusIndex);
  emit selectionChanged();
}

TDetector* TAdaptiveFrame::focusedDetector() const {
  const int index = tree_->currentIndex().data(DetectorRole).toInt();
  // Null for group rows, for no current index and for an index outside the detector list.
  return tree_->currentIndex().isValid() && index >= 0 && index < adaptive().Count() ? adaptive().Detector(index)
                                                                                      : nullptr;
}

TDetectorTarget TAdaptiveFrame::focusedTarget() const {
  if (const TDetector* d = focusedDetector()) return d->Target;
  const QModelIndex at = tree_->currentIndex();
  if (!at.isValid()) return {};
  // A child row is mapped to its group's row, which indexes Groups in the order rebuild appended
  // them; past the end the default target is returned.
  const int row = at.parent().isValid() ? at.parent().row() : at.row();
  const auto groups = adaptive().Groups(algorithm_);
  return row < static_cast<int>(groups.size()) ? groups[static_cast<size_t>(row)].Target : TDetectorTarget{};
}

void TAdaptiveFrame::focusDetector(const TDetector* detector) { rebuild(detector); }

std::vector<TAdaptiveFrame::TTargetChoice> TAdaptiveFrame::targetChoices(const TDetector& detector) const {
  std::vector<TTargetChoice> out;
  // An empty choice stands for a separator in the pop-up menu.
  out.push_back({QStringLiteral("[нет]"), TDetectorTarget::None(), true});
  out.push_back({});
  if (detector.Algorithm == CallAlgorithm) {
    const TProject& p = session_.project();
    const TController* first = p.FirstController();
    // ТВП1 is offered when there is no controller or the first model has inputs; ТВП2 only when
    // the second call list has a phase numbered 1 up to MaxPhaseNumber.
    const bool call1 = !first || !first->Model().Inputs.empty();
    bool call2 = false;
    for (const TPhase* phase : p.Phases().Call2Phases())
      if (phase->Number() >= 1 && phase->Number() <= TPhaseStg::MaxPhaseNumber) call2 = true;
    out.push_back({QStringLiteral("ТВП1"), TDetectorTarget::Call1(), call1});
    out.push_back({QStringLiteral("ТВП2"), TDetectorTarget::Call2(), call2});
    out.push_back({});
  }
  const auto phases = adaptive().PhaseChoices(detector.Algorithm, detector.Target);
  for (TPhase* phase : phases)
    out.push_back({Q(adaptive().TargetCaption(TDetectorTarget::Of(phase))) +
                       (phase->Owner() && phase->Owner()->IsCallList() ? QStringLiteral(" (Ф%1)").arg(phase->Number())
                                                                       : QString()),
                   TDetectorTarget::Of(phase), true});
  // A disabled line tells the user why no phase can be picked.
  if (phases.empty()) out.push_back({QStringLiteral("Нет доступных или свободных фаз"), {}, false});
  return out;
}

std::vector<TAdaptiveFrame::TTargetChoice> TAdaptiveFrame::groupChoices() const {
  std::vector<TTargetChoice> out{{QStringLiteral("[Нет]"), TDetectorTarget::None(), true}};
  // Index 0 is "[Нет]", then each existing phase from 1 up to MaxPhaseNumber, so the combo's index
  // maps straight onto this vector.
  for (int n = 1; n <= TPhaseStg::MaxPhaseNumber; ++n)
    if (TPhase* phase = session_.project().Phases().PhaseByNumber(n))
      out.push_back({QString::fromStdString(session_.project().Phases().PhaseLabel(n, false, true)),
                     TDetectorTarget::Of(phase), true});
  return out;
}

void TAdaptiveFrame::edited(const TDetector* focus) {
  session_.setModified();
  rebuild(focus);
}

void TAdaptiveFrame::chooseTarget(TDetector* detector, const TDetectorTarget& target) {
  // A refused change leaves the tree as it was, without a rebuild or modified flag.
  if (!adaptive().SetTarget(detector, target)) {
    emit refused(QString::fromUtf8(AdaptiveLimitText));
    return;
  }
  edited(detector);
}

void TAdaptiveFrame::moveGroup(const TDetectorTarget& from, const TDetectorTarget& to) {
  if (!adaptive().MoveGroup(algorithm_, from, to)) {
    emit refused(QString::fromUtf8(AdaptiveLimitText));
    return;
  }
  edited(nullptr);
}

void TAdaptiveFrame::dropDetector(int index, const QModelIndex& onto) {
  const int ontoIndex = onto.data(DetectorRole).toInt();
  // Only a drop onto a detector row counts; group rows carry -1 and are ignored.
  if (index < 0 || index >= adaptive().Count() || ontoIndex < 0 || ontoIndex >= adaptive().Count()) return;
  TDetector* detector = adaptive().Detector(index);
  const TDetectorTarget target = adaptive().Detector(ontoIndex)->Target;
  if (detector->Target == target) return;
  if (!adaptive().Drop(detector, target)) {
    emit refused(QString::fromUtf8(AdaptiveLimitText));
    return;
  }
  // The tree is refilled once the view has finished the drop.
  QMetaObject::invokeMethod(this, [this, detector] { edited(detector); }, Qt::QueuedConnection);
}

void TAdaptiveFrame::moveAllTo(int algorithm) {
  if (!adaptive().MoveAllToAlgorithm(algorithm)) {
    emit refused(QString::fromUtf8(AdaptiveLimitText));
    return;
  }
  session_.setModified();
  // setAlgorithm shows the algorithm the detectors moved to and rebuilds.
  setAlgorithm(algorithm);
}

void TAdaptiveFrame::phaseCellClicked(const QModelIndex& index) {
  TDetector* detector = adaptive().Detector(index.data(DetectorRole).toInt());
  QMenu menu(this);
  // Entries with empty text become separators; an entry is checked only when it is enabled and is
  // the detector's current target.
  for (const auto& c : targetChoices(*detector)) {
    if (c.Text.isEmpty()) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(c.Text);
    a->setEnabled(c.Enabled);
    a->setCheckable(true);
    a->setChecked(c.Enabled && c.Target == detector->Target);
    // Copied into the lambda, since the choices vector is gone once the loop ends.
    const TDetectorTarget target = c.Target;
    connect(a, &QAction::triggered, this, [this, detector, target] { chooseTarget(detector, target); });
  }
  // Runs modally below the cell's left corner; a chosen action calls chooseTarget before exec
  // returns.
  menu.exec(tree_->viewport()->mapToGlobal(tree_->visualRect(index).bottomLeft()));
}

void TAdaptiveFrame::cellEdited(const QModelIndex& index) {
  const int di = index.data(DetectorRole).toInt();
  if (di < 0) {
    // A group row only changes through its phase combo, which moves the whole group to the picked
    // target.
    if (index.column() != colPhase) return;
    const auto choices = groupChoices();
    const int pick = index.data(GroupPickRole).toInt();
    if (pick >= 0 && pick < static_cast<int>(choices.size())) {
      const auto groups = adaptive().Groups(algorithm_);
      if (index.row() < static_cast<int>(groups.size()))
        moveGroup(groups[static_cast<size_t>(index.row())].Target, choices[static_cast<size_t>(pick)].Target);
    }
    return;
  }
  TDetector* d = adaptive().Detector(di);
  switch (index.column()) {
    case colNumber: adaptive().SetNumber(d, index.data(ValueRole).toInt()); break;
    case colWeight: adaptive().SetWeight(d, index.data(ValueRole).toInt()); break;
    // Stored as UTF-8 text; the validator has already kept it to characters Windows-1251 can hold.
    case colComment: d->Comment = index.data(Qt::DisplayRole).toString().toStdString(); break;
    default: return;
  }
  // The tree is refilled after the view is done with the edited item.
  QMetaObject::invokeMethod(this, [this, d] { edited(d); }, Qt::QueuedConnection);
}

bool TAdaptiveFrame::canAdd() const { return adaptive().Count() < MaxDetectors; }
bool TAdaptiveFrame::canRemove() const { return tree_->currentIndex().isValid(); }

void TAdaptiveFrame::add() {
  if (!canAdd()) return;
  // A group of a phase numbered above 0 (or ТВП2) gives the new detector its target.
  TDetectorTarget target = focusedTarget();
  if (target.Number() <= 0) target = TDetectorTarget::None();
  // Add returns the new detector, which the rebuild then focuses.
  edited(adaptive().Add(algorithm_, target));
}

void TAdaptiveFrame::remove() {
  // A detector row deletes that detector, a group row the whole group of the current algorithm;
  // with nothing selected nothing changes.
  if (TDetector* d = focusedDetector()) {
    adaptive().Delete(d);
  } else if (tree_->currentIndex().isValid()) {
    adaptive().DeleteGroup(algorithm_, focusedTarget());
  } else {
    return;
  }
  edited(nullptr);
}

}  // namespace zrx
