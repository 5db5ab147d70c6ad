#pragma once
// TSchemeForm, "Схема движения": the scheme editor window. The tree of trends, objects and
// points beside the canvas, the property pages, the template menus and every command. It
// follows the phase and direction selected in the main window and tells it which trend is
// focused.

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QSpinBox;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QGroupBox;
class QToolButton;

namespace zrx {

class TPhase;
class TTrend;
class TProject;
class TqzCRScheme;
class TqzSchemeObject;

class TSchemeForm : public QWidget {
  Q_OBJECT
 public:
  TSchemeForm(TProject& project, QWidget* parent = nullptr);
  ~TSchemeForm() override;

  TqzCRScheme* canvas() const { return canvas_; }
  QTreeView* tree() const { return tree_; }
  QAction* action(const QString& objectName) const;
  QMenu* trajectoryMenu() const { return trajectoryMenu_; }
  QMenu* pictogramMenu() const { return pictogramMenu_; }
  QStackedWidget* pages() const { return pages_; }

  // How a plan picture is chosen: returns the file or empty (cancelled). The folder setting
  // "SchemeDir" and whether the last used folder is remembered ("DefLastSchemeDir").
  std::function<QString(const QString& title, const QString& folder)> choosePicture;
  QString schemeFolder;
  bool rememberFolder = false;
  std::function<void(const QString& folder)> folderChosen;
  // An error text for the user (a picture that cannot be loaded).
  std::function<void(const QString& text)> showError;

  // --- What the main window tells the editor ---
  void ShowPhase(const TPhase* phase);
  // A new project or one just read: tree, canvas and plan from the project.
  void ResetScheme();
  // The trend list changed (directions or calls came or went).
  void TrendsChanged();
  // Whether "Адрес " is offered (the smart-signals option).
  void SetSmartLights(bool on);
  // Sets the plan from picture bytes (refuses what cannot be shown).
  bool LoadBackground(const QByteArray& bytes);

  // The focused trend's index, -1 when no trend node is focused.
  int FocusedTrend() const;
  // Focus the node of a trend (from the main window's grids).
  void FocusTrend(int trend);
  // A trajectory node dropped in the tree: onto a trend (last in it) or above or below
  // another trajectory. False, and nothing moves, for any other drop.
  bool DropTrajectory(const QModelIndex& dragged, const QModelIndex& target, bool below);

 signals:
  void trendSelected(int trend);
  void modified();

 private:
  void BuildActions();
  void BuildPages();
  void RebuildTree();
  void FocusNodeOf(const TqzSchemeObject* object, int point);
  void NodeFocused();
  void CanvasSelected();
  void CanvasChanged();
  void UpdatePage();
  void UpdateActions();
  void AddTemplate(int index);
  void AddLabel();
  void AddPictogram(int picture);
  void DeleteSelected();
  void Rotate(bool background, bool elements, int angle);
  void SpinChanged();
  void Modified();
  int FocusedGroup() const;

  TProject& project_;
  TqzCRScheme* canvas_ = nullptr;
  QTreeView* tree_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QWidget* side_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* phaseNumber_ = nullptr;
  QLabel* trendName_ = nullptr;
  QGroupBox* objectGroup_ = nullptr;
  QGroupBox* pointGroup_ = nullptr;
  QGroupBox* iconGroup_ = nullptr;
  QSpinBox *x_ = nullptr, *y_ = nullptr, *width_ = nullptr, *height_ = nullptr;
  QSpinBox *pointX_ = nullptr, *pointY_ = nullptr, *radius_ = nullptr;
  QSpinBox *angle_ = nullptr, *address_ = nullptr;
  QLabel* addressLabel_ = nullptr;
  QMenu* trajectoryMenu_ = nullptr;
  QMenu* pictogramMenu_ = nullptr;
  QMetaObject::Connection focusWatch_;
  bool syncing_ = false;
  // The trends the tree shows, in node order: what is new after the directions changed.
  std::vector<const TTrend*> treeTrends_;
  bool smartLights_ = false;
};

}  // namespace zrx
