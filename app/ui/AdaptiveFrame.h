#pragma once
// The adaptive-control page: the algorithm list "Аглоритм" (algorithms with detectors in
// bold), the detectors of the chosen algorithm grouped by target, and the parameter of the
// algorithm. Every edit goes through the detector list's own operations, which keep the
// controller's limits; the tree is read again after each.

#include <QWidget>

#include "app/ui/DetectorTree.h"
#include "app/ui/PageEditor.h"
#include "model/Adaptive.h"

class QLabel;
class QListWidget;
class QSpinBox;
class QStandardItemModel;
class QModelIndex;

namespace zrx {

class ProjectSession;

class TAdaptiveFrame : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  // Tree columns.
  enum Column { colPhase, colNumber, colWeight, colCrewTime, colComment, colCount };
  // Item data: the detector's index in the list (detector rows) or −1 (group rows).
  static constexpr int DetectorRole = DetectorTree::DetectorRole;

  explicit TAdaptiveFrame(ProjectSession& session, QWidget* parent = nullptr);

  int algorithm() const { return algorithm_; }
  void setAlgorithm(int algorithm);
  QListWidget* algorithms() const { return algorithms_; }
  DetectorTree* tree() const { return tree_; }
  QSpinBox* parameter() const { return parameter_; }
  // Reads everything again; the detector (or group) given keeps the focus.
  void rebuild(const TDetector* focus = nullptr);

  // The focused row: its detector (none for a group row) and its group's target.
  TDetector* focusedDetector() const;
  TDetectorTarget focusedTarget() const;
  void focusDetector(const TDetector* detector);

  // The pop-up of a detector's "Фаза" cell, as (text, target, enabled) rows; separators have
  // an empty text. Applied through chooseTarget.
  struct TTargetChoice {
    QString Text;
    TDetectorTarget Target;
    bool Enabled = true;
  };
  std::vector<TTargetChoice> targetChoices(const TDetector& detector) const;
  // The drop-down of a group row: "[Нет]" and every phase 1..31.
  std::vector<TTargetChoice> groupChoices() const;
  void chooseTarget(TDetector* detector, const TDetectorTarget& target);
  void moveGroup(const TDetectorTarget& from, const TDetectorTarget& to);
  // A detector dragged onto a row takes that row's target; a row without a detector (a
  // group row) takes no drop.
  void dropDetector(int detector, const QModelIndex& onto);
  // Ctrl+1 / Ctrl+2.
  void moveAllTo(int algorithm);

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;

 signals:
  void selectionChanged();
  // A move was refused because it would break a limit.
  void refused(const QString& text);

 protected:
  // Phases change on other pages: the tree is read again when shown.
  void showEvent(QShowEvent* event) override;

 private:
  TAdaptive& adaptive() const;
  void edited(const TDetector* focus);
  void showParameter();
  void cellEdited(const QModelIndex& index);
  void phaseCellClicked(const QModelIndex& index);

  ProjectSession& session_;
  int algorithm_ = 0;
  bool filling_ = false;
  QListWidget* algorithms_;
  DetectorTree* tree_;
  QStandardItemModel* model_;
  QLabel* parameterLabel_;
  QSpinBox* parameter_;
};

// Shown when a move would break a limit.
inline constexpr char AdaptiveLimitText[] =
    "Перенос невозможен: будет превышено допустимое число фаз алгоритма или датчиков на фазе.";

}  // namespace zrx
