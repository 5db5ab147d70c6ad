/*
 * Provides a tool window that edits a project's scheme. The tree lists trends (groups), their
 * objects and the points of trajectories; the canvas shows the scheme; and pages under the tree
 * show the properties of what is focused. Tree focus runs NodeFocused, which selects on the
 * canvas. Canvas signals run CanvasSelected, CanvasChanged or the reorder handler, which focus the
 * matching node. The syncing_ flag stops each side from echoing the other back. Every edit ends in
 * Modified, which marks the project and emits modified. Actions are looked up by object name
 * through action(), so BuildActions must run before any lookup.
 */
#include "scheme/SchemeForm.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "model/Cp1251.h"
#include "model/Phase.h"
#include "model/Project.h"
#include "scheme/SchemeCanvasWidget.h"
#include "scheme/core/ArrowEditing.h"
#include "scheme/core/SchemeTemplates.h"
#include "scheme/core/SchemeViews.h"
#include "scheme/render/PlanPictures.h"
#include "scheme/render/SchemePainter.h"

namespace zrx {
namespace {

// LevelRole is 0 for a trend, 1 for an object and 2 for a trajectory point. GroupRole is the group
// index, ObjectRole the object pointer stored as an integer, and PointRole the point index.
enum TNodeRole { LevelRole = Qt::UserRole + 1, GroupRole, ObjectRole, PointRole };
// Must follow the order in which BuildPages adds the pages.
enum TPage { NothingPage, PhasePage, TrendPage };

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Trend nodes store no ObjectRole, so for them the integer is 0 and the result is nullptr.
const TqzSchemeObject* ObjectOf(const QModelIndex& index) {
  return reinterpret_cast<const TqzSchemeObject*>(index.data(ObjectRole).value<quintptr>());
}

// The tree moves trajectories only: above or below another trajectory, or onto a trend.
class TSchemeTree : public QTreeView {
 public:
  // `below`: dropped below the target rather than above or onto it.
  std::function<void(const QModelIndex& dragged, const QModelIndex& target, bool below)> dropped;
  using QTreeView::QTreeView;

 protected:
  // The drop action is set to IgnoreAction, so the view's model never moves rows itself. The form
  // moves the object in the scheme and rebuilds the whole tree instead.
  void dropEvent(QDropEvent* event) override {
    // The dragged item is taken to be the current index of the view.
    const QModelIndex dragged = currentIndex();
    const QModelIndex target = indexAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (dropped && dragged.isValid() && target.isValid())
      dropped(dragged, target, dropIndicatorPosition() == QAbstractItemView::BelowItem);
  }
};

}  // namespace

// The Qt::Tool flag makes this a tool window rather than a child embedded in its parent.
TSchemeForm::TSchemeForm(TProject& project, QWidget* parent) : QWidget(parent, Qt::Tool), project_(project) {
  setWindowTitle(U("Схема движения"));
  setObjectName(QStringLiteral("SchemeForm"));
  // The canvas must exist before BuildActions, whose lambdas capture its TSchemeCanvas by
  // reference.
  canvas_ = new TqzCRScheme(project_.Scheme(), this);
  auto* tree = new TSchemeTree(this);
  tree_ = tree;
  model_ = new QStandardItemModel(this);
  model_->setHorizontalHeaderLabels({U("№")});
  tree_->setModel(model_);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setDragDropMode(QAbstractItemView::InternalMove);
  tree_->setDefaultDropAction(Qt::MoveAction);
  tree->dropped = [this](const QModelIndex& dragged, const QModelIndex& target, bool below) {
    DropTrajectory(dragged, target, below);
  };

  side_ = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side_);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(tree_, 1);
  BuildPages();
  sideLayout->addWidget(pages_);

  auto* toolbar = new QToolBar(this);
  // Must run before the action() lookups below, which would otherwise return nullptr.
  BuildActions();
  for (const char* name : {"actHideEditor", "actLoadPlan", "actClearPlan"}) toolbar->addAction(action(name));
  toolbar->addSeparator();
  for (const char* name : {"actNewTrajectory", "actAddObject", "actDelete"}) toolbar->addAction(action(name));
  toolbar->addSeparator();
  for (const char* name : {"actReverse", "actFlipVertical", "actFlipHorizontal", "actClose"})
    toolbar->addAction(action(name));
  // These actions' own triggers do nothing, so a click opens their menu at once.
  for (const char* name : {"actNewTrajectory", "actAddObject"})
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action(name))))
      button->setPopupMode(QToolButton::InstantPopup);

  auto* body = new QHBoxLayout;
  body->addWidget(side_);
  body->addWidget(canvas_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(toolbar);
  layout->addLayout(body, 1);

  // A right click on the canvas lists these actions; the canvas widget passes non-left presses on
  // to QWidget.
  canvas_->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const char* name : {"actInsertPoint", "actDeletePoint", "actReverse", "actFlipVertical", "actFlipHorizontal",
                           "actToFront", "actToBack", "actInsertCopy", "actDelete"})
    canvas_->addAction(action(name));

  // Programmatic tree changes made with syncing_ set do not re-select on the canvas.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!syncing_) NodeFocused();
  });
  connect(canvas_, &TqzCRScheme::selectionChanged, this, &TSchemeForm::CanvasSelected);
  connect(canvas_, &TqzCRScheme::changed, this, &TSchemeForm::CanvasChanged);
  // Row numbers in the tree follow object order, so a reorder rebuilds the tree and then restores
  // focus to the selection.
  connect(canvas_, &TqzCRScheme::reordered, this, [this] {
    RebuildTree();
    FocusNodeOf(canvas_->Canvas().Selected(), canvas_->Canvas().CurrentPoint());
    Modified();
  });
  // canvasCommands in UpdateActions depends on canvas focus, so every focus move re-evaluates
  // them. The connection is kept so the destructor can cut it.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
  // Cleared again in the destructor, so the project cannot call back into a destroyed form.
  project_.OnSchemeGroupsChanged = [this] { TrendsChanged(); };
  // Builds the initial tree, background and page.
  ResetScheme();
}

TSchemeForm::~TSchemeForm() {
  project_.OnSchemeGroupsChanged = nullptr;
  // The children die after this body, and the focus leaving them must not reach a half-gone form.
  disconnect(focusWatch_);
}

// Returns nullptr for a name no action has.
QAction* TSchemeForm::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

void TSchemeForm::BuildActions() {
  // Each action is added to the form with a window-wide shortcut context, so its key works
  // anywhere in this window. Its object name is the key that action() searches for.
  const auto make = [this](const char* name, const char* text, const QKeySequence& key, auto slot) {
    auto* a = new QAction(U(text), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // c lives inside canvas_, a child of this form, so the lambdas that capture it stay valid as
  // long as the actions exist.
  auto& c = canvas_->Canvas();
  make("actHideEditor", "Скрыть редактор", QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
    // Toggles by the current visibility. The width is read before hiding, while it still has a
    // value.
    const bool hide = side_->isVisible();
    const int shift = side_->width();
    side_->setVisible(!hide);
    // The canvas keeps its place on the screen: the left edge moves by the pages' width.
    if (isWindow()) move(x() + (hide ? shift : -shift), y());
    action("actHideEditor")->setText(U(hide ? "Показать редактор" : "Скрыть редактор"));
  });
  make("actLoadPlan", "Загрузить план перекрестка", {}, [this] {
    // A choosePicture hook, when set, replaces the standard file dialog.
    const QString file = choosePicture ? choosePicture(U("Загрузить план перекрестка"), schemeFolder)
                                       : QFileDialog::getOpenFileName(this, U("Загрузить план перекрестка"), schemeFolder);
    if (file.isEmpty()) return;
    QFile in(file);
    // Whether the open or the decode fails, the error goes to showError if one is set, and the
    // folder is not remembered.
    if (!in.open(QIODevice::ReadOnly) || !LoadBackground(in.readAll())) {
      if (showError) showError(U("Не удалось загрузить рисунок «%1».").arg(file));
      return;
    }
    // The folder is remembered only after a successful load, and only when rememberFolder is set.
    if (rememberFolder) {
      schemeFolder = QFileInfo(file).absolutePath();
      if (folderChosen) folderChosen(schemeFolder);
    }
  });
  make("actClearPlan", "Очистить план перекрестка", {}, [this] {
    project_.Scheme().ClearBackground();
    canvas_->BackgroundChanged();
    Modified();
  });
  trajectoryMenu_ = new QMenu(U("Новая траектория"), this);
  QMenu* sub = nullptr;
  const auto templates = scheme::TrajectoryTemplates();
  for (size_t i = 0; i < templates.size(); ++i) {
    // A submenu opens whenever the group title changes from the previous template. Groups A, A, B
    // give submenus A and B, but A, B, A would give two A submenus.
    if (!sub || sub->title() != U(templates[i].Group)) sub = trajectoryMenu_->addMenu(U(templates[i].Group));
    sub->addAction(U(templates[i].Name), this, [this, i] { AddTemplate(static_cast<int>(i)); });
  }
  trajectoryMenu_->addAction(U("Ярлычок"), this, [this] { AddLabel(); });
  // The empty slot makes this action only a holder for its menu.
  QAction* newTrajectory = make("actNewTrajectory", "Новая траектория", {}, [] {});
  newTrajectory->setMenu(trajectoryMenu_);
  pictogramMenu_ = new QMenu(U("Добавить объект"), this);
  for (const auto& choice : scheme::PictogramChoices())
    pictogramMenu_->addAction(U(choice.Name), this, [this, picture = choice.Picture] { AddPictogram(picture); });
  make("actAddObject", "Добавить объект", {}, [] {})->setMenu(pictogramMenu_);
  make("actDelete", "Удалить траекторию", QKeySequence(Qt::Key_Delete), [this] { DeleteSelected(); });
  make("actClose", "Закрыть редактор", {}, [this] { hide(); });
  make("actInsertPoint", "Вставить точку", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert), [&c] { c.InsertPoint(); });
  make("actDeletePoint", "Удалить точку", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), [&c] {
    // DeletePoint returning false is signalled with a beep.
    if (!c.DeletePoint()) QApplication::beep();
  });
  make("actReverse", "Реверс", QKeySequence(Qt::Key_F5), [&c] { c.Reverse(); });
  make("actFlipVertical", "Отразить вертикально", QKeySequence(Qt::Key_PageUp), [&c] { c.FlipVertically(); });
  make("actFlipHorizontal", "Отразить горизонтально", QKeySequence(Qt::Key_PageDown), [&c] { c.FlipHorizontally(); });
  make("actToFront", "На передний план", QKeySequence(Qt::Key_Home), [&c] { c.ToFront(c.Selected()); });
  make("actToBack", "На задний план", QKeySequence(Qt::Key_End), [&c] { c.ToBack(c.Selected()); });
  make("actInsertCopy", "Вставить копию", QKeySequence(Qt::Key_Insert), [&c] {
    if (TqzSchemeObject* copy = c.InsertCopy(c.Selected())) {
      // The copy is offset 10 units from the original so both stay visible.
      c.MoveBy(copy, 10, 10);
      c.KeyUp();  // the copy is placed at once, not dragged
    }
  });
  auto* rotate = new QMenu(U("Повернуть"), this);
  const struct {
    const char* name;
    bool background, elements;
  } targets[] = {{"Фон", true, false}, {"Элементы", false, true}, {"Все", true, true}};
  for (const auto& t : targets) {
    QMenu* m = rotate->addMenu(U(t.name));
    for (int angle : {90, 180, 270})
      m->addAction(U("Повернуть на %1").arg(angle), this, [this, t, angle] { Rotate(t.background, t.elements, angle); });
  }
  // Added to the form under the name actRotate, like the others, but without a shortcut or a slot
  // of its own.
  auto* rotateAction = new QAction(U("Повернуть"), this);
  rotateAction->setObjectName(QStringLiteral("actRotate"));
  rotateAction->setMenu(rotate);
  addAction(rotateAction);
}

void TSchemeForm::BuildPages() {
  pages_ = new QStackedWidget(this);
  // Pages are added in TPage order: nothing, phase, trend.
  pages_->addWidget(new QLabel(U("Ничего не выделено"), this));
  phaseNumber_ = new QLabel(this);
  auto* phasePage = new QWidget(this);
  auto* phaseLayout = new QVBoxLayout(phasePage);
  phaseLayout->addWidget(new QLabel(U("Выделена фаза"), this));
  phaseLayout->addWidget(phaseNumber_);
  phaseLayout->addStretch();
  pages_->addWidget(phasePage);

  auto* trendPage = new QWidget(this);
  auto* trendLayout = new QVBoxLayout(trendPage);
  trendLayout->addWidget(new QLabel(U("Выделено направление"), this));
  trendName_ = new QLabel(this);
  trendLayout->addWidget(trendName_);
  const auto spin = [this](QFormLayout* form, const char* caption, const char* hint, int low, int high) {
    // Names each spin box after how many spin boxes exist already, so the first is spin0, the next
    // spin1, and so on.
    const auto number = findChildren<QSpinBox*>().size();
    auto* s = new QSpinBox(this);
    s->setObjectName(QStringLiteral("spin%1").arg(number));
    s->setRange(low, high);
    if (hint) s->setToolTip(U(hint));
    form->addRow(U(caption), s);
    // Every spin box reports to SpinChanged, which uses sender() to tell them apart.
    connect(s, &QSpinBox::valueChanged, this, [this] { SpinChanged(); });
    return s;
  };
  objectGroup_ = new QGroupBox(this);
  auto* objectForm = new QFormLayout(objectGroup_);
  x_ = spin(objectForm, "X", "Координаты левой стороны", -10000, 10000);
  y_ = spin(objectForm, "Y", "Координаты верхней стороны", -10000, 10000);
  width_ = spin(objectForm, "Ширина", nullptr, 0, 10000);
  height_ = spin(objectForm, "Высота", nullptr, 0, 10000);
  pointGroup_ = new QGroupBox(this);
  auto* pointForm = new QFormLayout(pointGroup_);
  pointX_ = spin(pointForm, "X", "Координата X", -10000, 10000);
  pointY_ = spin(pointForm, "Y", "Координата Y", -10000, 10000);
  radius_ = spin(pointForm, "Радиус", nullptr, 0, 32767);
  iconGroup_ = new QGroupBox(U(" Значок  "), this);
  auto* iconForm = new QFormLayout(iconGroup_);
  angle_ = spin(iconForm, "Угол ", nullptr, 0, 360);
  address_ = spin(iconForm, "Адрес ", nullptr, 1, 7);
  // The address row's label is kept so it can be hidden together with the field.
  addressLabel_ = qobject_cast<QLabel*>(iconForm->labelForField(address_));
  trendLayout->addWidget(objectGroup_);
  trendLayout->addWidget(pointGroup_);
  trendLayout->addWidget(iconGroup_);
  trendLayout->addStretch();
  pages_->addWidget(trendPage);
}

// --- Tree ---

bool TSchemeForm::DropTrajectory(const QModelIndex& dragged, const QModelIndex& target, bool below) {
  const TqzSchemeObject* object = ObjectOf(dragged);
  // Only object nodes holding a trajectory may move; labels, images, trends and points are
  // refused.
  if (dragged.data(LevelRole).toInt() != 1 || !object || object->TypeCode() != TSchemeObjectCode::Arrow) return false;
  TScheme& scheme = project_.Scheme();
  const int level = target.data(LevelRole).toInt();
  const int group = target.data(GroupRole).toInt();
  if (level == 0) {
    // Dropped onto a trend node, the trajectory goes to the end of that group.
    scheme.MoveTo(object, group, scheme.ObjectCount(group));
  } else if (level == 1 && ObjectOf(target)->TypeCode() == TSchemeObjectCode::Arrow && ObjectOf(target) != object) {
    const bool sameGroup = scheme.GroupOf(object) == group;
    // The row is adjusted because removing the dragged object first shifts later rows up. With the
    // dragged object at row 1 and a drop below row 3 of the same group, at becomes 4 and then 3.
    int at = target.row() + (below ? 1 : 0);
    if (sameGroup && scheme.IndexInGroup(object) < at) --at;
    scheme.MoveTo(object, group, at);
  } else {
    return false;
  }
  // Every object index has changed, so the tree is rebuilt from the scheme.
  RebuildTree();
  // Focused as if clicked: the trajectory may now belong to another trend, whose colours and
  // selection in the main window follow.
  FocusNodeOf(object, -1);
  NodeFocused();
  Modified();
  return true;
}

void TSchemeForm::RebuildTree() {
  // Blocking the signals and setting syncing_ keeps row removal and current-index changes from
  // running NodeFocused.
  const QSignalBlocker blocker(tree_->selectionModel());
  syncing_ = true;
  model_->removeRows(0, model_->rowCount());
  const TScheme& scheme = project_.Scheme();
  // Keeps each group's trend pointer in tree order, so TrendsChanged can tell which trends are
  // new.
  treeTrends_.clear();
  for (int g = 0; g < scheme.GroupCount(); ++g) {
    treeTrends_.push_back(scheme.GroupTrend(g));
    auto* trend = new QStandardItem(QString::fromStdString(project_.TrendName(*scheme.GroupTrend(g))));
    trend->setData(0, LevelRole);
    trend->setData(g, GroupRole);
    trend->setDragEnabled(false);
    for (int i = 0; i < scheme.ObjectCount(g); ++i) {
      const TqzSchemeObject* object = scheme.Object(g, i);
      // Objects are numbered from 1 within their group.
      auto* node = new QStandardItem(QStringLiteral("#%1").arg(i + 1));
      node->setData(1, LevelRole);
      node->setData(g, GroupRole);
      node->setData(QVariant::fromValue(reinterpret_cast<quintptr>(object)), ObjectRole);
      // Only trajectories can be dragged. Trend and point nodes disable dragging, and point nodes
      // also refuse drops.
      node->setDragEnabled(object->TypeCode() == TSchemeObjectCode::Arrow);
      // Only trajectories get point children; those children carry no text.
      if (const auto* arrow = dynamic_cast<const TqzArrow*>(object)) {
        for (int k = 0; k < arrow->Points.Count(); ++k) {
          auto* point = new QStandardItem;
          point->setData(2, LevelRole);
          point->setData(g, GroupRole);
          point->setData(QVariant::fromValue(reinterpret_cast<quintptr>(object)), ObjectRole);
          point->setData(k, PointRole);
          point->setDragEnabled(false);
          point->setDropEnabled(false);
          node->appendRow(point);
        }
      }
      trend->appendRow(node);
    }
    model_->appendRow(trend);
  }
  syncing_ = false;
}

void TSchemeForm::FocusNodeOf(const TqzSchemeObject* object, int point) {
  const TScheme& scheme = project_.Scheme();
  const int g = scheme.GroupOf(object);
  // An object not found in any group leaves the tree as it is.
  if (g < 0) return;
  // The path goes from the group row to the object row, then to the point row when that point
  // exists.
  QModelIndex index = model_->index(scheme.IndexInGroup(object), 0, model_->index(g, 0));
  // A point of -1, or any point out of range, focuses the object node itself.
  if (point >= 0 && point < model_->rowCount(index)) index = model_->index(point, 0, index);
  // Under syncing_ the currentChanged handler skips NodeFocused, so the canvas selection is not
  // reapplied.
  syncing_ = true;
  tree_->setCurrentIndex(index);
  syncing_ = false;
  tree_->collapseAll();
  tree_->scrollTo(index);
  UpdatePage();
  UpdateActions();
}

int TSchemeForm::FocusedGroup() const {
  const QModelIndex index = tree_->currentIndex();
  return index.isValid() ? index.data(GroupRole).toInt() : -1;
}

// Trend numbers are the same as group indices.
int TSchemeForm::FocusedTrend() const { return FocusedGroup(); }

void TSchemeForm::FocusTrend(int trend) {
  // Out-of-range trends are ignored. The change of current index then reaches NodeFocused through
  // the constructor's connection.
  if (trend < 0 || trend >= model_->rowCount()) return;
  tree_->setCurrentIndex(model_->index(trend, 0));
}

void TSchemeForm::NodeFocused() {
  const QModelIndex index = tree_->currentIndex();
  auto& c = canvas_->Canvas();
  syncing_ = true;
  if (!index.isValid()) {
    // An invalid index clears the canvas selection.
    c.Select(nullptr);
  } else {
    const int level = index.data(LevelRole).toInt();
    // A trend node selects no object but still sets the focused group for ShowTrendView.
    TqzSchemeObject* object = level > 0 ? const_cast<TqzSchemeObject*>(ObjectOf(index)) : nullptr;
    c.Select(object);
    if (level == 2) c.SetCurrentPoint(index.data(PointRole).toInt());
  }
  syncing_ = false;
  // Receives the group index, or -1 when nothing is focused.
  scheme::ShowTrendView(c, FocusedGroup());
  // Only the focused branch stays open.
  tree_->collapseAll();
  if (index.isValid()) tree_->expand(index.parent().isValid() ? index.parent() : index);
  UpdatePage();
  UpdateActions();
  // Sends the group index, or -1 when nothing is focused.
  emit trendSelected(FocusedGroup());
}

void TSchemeForm::CanvasSelected() {
  // Ignores selection changes that NodeFocused or the commands made themselves under syncing_.
  if (syncing_) return;
  const auto& c = canvas_->Canvas();
  if (c.Selected()) FocusNodeOf(c.Selected(), c.CurrentPoint());
  UpdatePage();
  UpdateActions();
}

void TSchemeForm::CanvasChanged() {
  auto& c = canvas_->Canvas();
  // Prune comes before RebuildTree, as in ResetScheme and TrendsChanged, so the tree is built from
  // the pruned canvas.
  c.Prune();
  RebuildTree();
  if (c.Selected()) FocusNodeOf(c.Selected(), c.CurrentPoint());
  UpdatePage();
  UpdateActions();
  Modified();
}

void TSchemeForm::Modified() {
  project_.SetModified();
  emit modified();
}

// --- Properties ---

void TSchemeForm::UpdatePage() {
  const QModelIndex index = tree_->currentIndex();
  if (!index.isValid()) {
    // With no tree node, a phase page set by ShowPhase stays shown; any other page gives way to
    // the nothing page.
    if (pages_->currentIndex() != PhasePage) pages_->setCurrentIndex(NothingPage);
    return;
  }
  pages_->setCurrentIndex(TrendPage);
  QModelIndex trend = index;
  while (trend.parent().isValid()) trend = trend.parent();
  trendName_->setText(trend.data().toString());
  const auto& c = canvas_->Canvas();
  const TqzSchemeObject* object = c.Selected();
  objectGroup_->setVisible(object != nullptr);
  pointGroup_->setVisible(c.CurrentPoint() >= 0);
  iconGroup_->setVisible(object && object->TypeCode() == TSchemeObjectCode::Image);
  // The address row is shown only when SetSmartLights turned it on.
  address_->setVisible(smartLights_);
  if (addressLabel_) addressLabel_->setVisible(smartLights_);
  if (!object) return;
  // Writing values into the spin boxes fires valueChanged. syncing_ keeps SpinChanged from writing
  // them back.
  syncing_ = true;
  const int number = project_.Scheme().IndexInGroup(object) + 1;
  switch (object->TypeCode()) {
    case TSchemeObjectCode::Arrow: objectGroup_->setTitle(U("Траектория #%1").arg(number)); break;
    case TSchemeObjectCode::Label: objectGroup_->setTitle(U("Ярлычок #%1").arg(number)); break;
    case TSchemeObjectCode::Image: objectGroup_->setTitle(U("Светофорный объект #%1").arg(number)); break;
  }
  // The rectangle comes in screen pixels, the same unit the spin boxes show.
  const scheme::TRect r = c.ScreenRect(object);
  x_->setValue(static_cast<int>(r.Left));
  y_->setValue(static_cast<int>(r.Top));
  width_->setValue(static_cast<int>(r.Width()));
  height_->setValue(static_cast<int>(r.Height()));
  if (const TqzArrow* arrow = c.SelectedArrow(); arrow && c.CurrentPoint() >= 0) {
    const TqzArrowPoint& p = arrow->Points.Points[static_cast<size_t>(c.CurrentPoint())];
    pointGroup_->setTitle(U("Точка #%1").arg(c.CurrentPoint() + 1));
    const double f = c.ScaleFactor();
    // Stored coordinates are nominal, so they are scaled and rounded half to even. With f = 2, X =
    // 15 shows as 30.
    pointX_->setValue(static_cast<int>(scheme::RoundHalfEven(p.X * f)));
    pointY_->setValue(static_cast<int>(scheme::RoundHalfEven(p.Y * f)));
    // A negative scaled radius shows as 0, the spin box minimum.
    radius_->setValue(std::max(0, static_cast<int>(scheme::RoundHalfEven(p.R * f))));
  }
  if (const auto* image = dynamic_cast<const TqzImage*>(object)) {
    // A non-finite angle shows as 0 rather than an undefined integer conversion.
    angle_->setValue(std::isfinite(image->Angle) ? static_cast<int>(image->Angle) : 0);
    address_->setValue(image->Address);
  }
  syncing_ = false;
}

void TSchemeForm::SpinChanged() {
  if (syncing_) return;
  auto& c = canvas_->Canvas();
  TqzSchemeObject* object = c.Selected();
  if (!object) return;
  // The spins show screen pixels; the object keeps nominal ones.
  const double f = c.ScaleFactor();
  // With f = 2, a spin value of 101 gives 50.5, which rounds half to even to 50.
  const auto nominal = [f](int v) { return scheme::RoundHalfEven(v / f); };
  const QObject* from = sender();
  scheme::TRect r = c.NominalRect(object);
  if (from == x_) {
    // Changing X shifts the whole rectangle and keeps its size.
    r = r.Moved(nominal(x_->value()) - r.Left, 0);
  } else if (from == y_) {
    r = r.Moved(0, nominal(y_->value()) - r.Top);
  } else if (from == width_) {
    // Changing the width moves only the right edge; the left edge stays put.
    r.Right = r.Left + nominal(width_->value());
  } else if (from == height_) {
    r.Bottom = r.Top + nominal(height_->value());
  }
  // A trajectory maps its points from their old bounds onto the new rectangle. A label takes only
  // the new top-left corner. An image takes all four edges.
  if (from == x_ || from == y_ || from == width_ || from == height_) {
    if (auto* arrow = dynamic_cast<TqzArrow*>(object)) {
      scheme::MapPoints(arrow->Points, scheme::PointBounds(arrow->Points), r);
    } else if (auto* label = dynamic_cast<TqzTrendLabel*>(object)) {
      label->Left = static_cast<int32_t>(r.Left), label->Top = static_cast<int32_t>(r.Top);
    } else if (auto* image = dynamic_cast<TqzImage*>(object)) {
      image->Left = static_cast<int32_t>(r.Left), image->Top = static_cast<int32_t>(r.Top);
      image->Right = static_cast<int32_t>(r.Right), image->Bottom = static_cast<int32_t>(r.Bottom);
    }
  }
  if (TqzArrow* arrow = c.SelectedArrow(); arrow && c.CurrentPoint() >= 0) {
    TqzArrowPoint& p = arrow->Points.Points[static_cast<size_t>(c.CurrentPoint())];
    if (from == pointX_) p.X = static_cast<int32_t>(nominal(pointX_->value()));
    if (from == pointY_) p.Y = static_cast<int32_t>(nominal(pointY_->value()));
    // The radius spin box allows 32767 screen pixels, which at a small scale factor can exceed
    // int16, so the value is clamped.
    if (from == radius_) p.R = static_cast<int16_t>(std::min<int64_t>(nominal(radius_->value()), INT16_MAX));
  }
  if (auto* image = dynamic_cast<TqzImage*>(object)) {
    if (from == angle_) image->Angle = static_cast<float>(angle_->value());
    if (from == address_) image->Address = static_cast<uint8_t>(address_->value());
  }
  // UpdatePage afterwards shows the rounded values the object now holds.
  c.Refresh();
  UpdatePage();
  Modified();
}

void TSchemeForm::SetSmartLights(bool on) {
  smartLights_ = on;
  UpdatePage();
}

void TSchemeForm::UpdateActions() {
  const QModelIndex index = tree_->currentIndex();
  const int level = index.isValid() ? index.data(LevelRole).toInt() : -1;
  const auto& c = canvas_->Canvas();
  // The offscreen platform counts as active, so point commands stay enabled without a window
  // system.
  const bool active = isActiveWindow() || !isWindow() || QApplication::platformName() == QLatin1String("offscreen");
  const bool pointCommands = active && c.SelectedArrow() && c.CurrentPoint() >= 0;
  // Reordering and copy need canvas focus; the focus watch set up in the constructor re-runs this
  // method whenever focus moves.
  const bool canvasCommands = canvas_->hasFocus() && c.Selected();
  action("actNewTrajectory")->setEnabled(level >= 0);
  action("actAddObject")->setEnabled(level >= 0);
  // Deleting needs an object or point node; a trend node cannot be deleted.
  action("actDelete")->setEnabled(level >= 1);
  const bool isArrow = level >= 1 && ObjectOf(index) && ObjectOf(index)->TypeCode() == TSchemeObjectCode::Arrow;
  action("actDelete")->setText(U(level >= 1 && !isArrow ? "Удалить объект" : "Удалить траекторию"));
  for (const char* name : {"actInsertPoint", "actReverse", "actFlipVertical", "actFlipHorizontal"})
    action(name)->setEnabled(pointCommands);
  // A trajectory keeps at least two points, so deleting a point needs more than two.
  action("actDeletePoint")->setEnabled(pointCommands && c.SelectedArrow()->Points.Count() > 2);
  for (const char* name : {"actToFront", "actToBack", "actInsertCopy"}) action(name)->setEnabled(canvasCommands);
}

// --- Commands ---

void TSchemeForm::AddTemplate(int index) {
  const int group = FocusedGroup();
  const auto templates = scheme::TrajectoryTemplates();
  // Nothing happens without a focused group or with a template index outside the list.
  if (group < 0 || index < 0 || index >= static_cast<int>(templates.size())) return;
  auto& c = canvas_->Canvas();
  // AddObject with the Arrow code gives the trajectory that the template then overwrites.
  auto* arrow = static_cast<TqzArrow*>(c.AddObject(TSchemeObjectCode::Arrow, group));
  *arrow = scheme::MakeTrajectory(templates[static_cast<size_t>(index)]);
  // New trajectories start out coloured lime.
  c.View(arrow).Colour = scheme::TTrajectoryColour::Lime;
  // Selecting under syncing_ stops CanvasSelected from looking for a node that does not exist yet.
  // CanvasChanged rebuilds the tree and focuses the new node.
  syncing_ = true;
  c.Select(arrow);
  syncing_ = false;
  canvas_->setFocus();
  CanvasChanged();
}

void TSchemeForm::AddLabel() {
  const int group = FocusedGroup();
  if (group < 0) return;
  auto& c = canvas_->Canvas();
  auto* label = static_cast<TqzTrendLabel*>(c.AddObject(TSchemeObjectCode::Label, group));
  // The label text is the trend name converted to CP1251 and cut to MaxTextBytes bytes.
  label->Text = Utf8ToCp1251(project_.TrendName(*project_.Scheme().GroupTrend(group))).bytes.substr(0, TqzTrendLabel::MaxTextBytes);
  syncing_ = true;
  c.Select(label);
  syncing_ = false;
  canvas_->setFocus();
  CanvasChanged();
}

void TSchemeForm::AddPictogram(int picture) {
  const int group = FocusedGroup();
  if (group < 0) return;
  auto& c = canvas_->Canvas();
  auto* image = static_cast<TqzImage*>(c.AddObject(TSchemeObjectCode::Image, group));
  image->Picture = picture;
  syncing_ = true;
  c.Select(image);
  syncing_ = false;
  canvas_->setFocus();
  CanvasChanged();
}

void TSchemeForm::DeleteSelected() {
  const QModelIndex index = tree_->currentIndex();
  // Only object and point nodes can be deleted; a trend node, or no node, does nothing.
  if (!index.isValid() || index.data(LevelRole).toInt() < 1) return;
  const TqzSchemeObject* object = ObjectOf(index);
  const TScheme& scheme = project_.Scheme();
  // The group and position are read before removal, while the object is still in the scheme.
  const int group = scheme.GroupOf(object);
  const int at = scheme.IndexInGroup(object);
  auto& c = canvas_->Canvas();
  syncing_ = true;
  c.RemoveObject(object);
  syncing_ = false;
  // The next sibling, else the previous one, else the trend.
  QModelIndex next = model_->index(group, 0);
  // Deleting the last of three objects (at = 2) leaves two, and min(2, 1) picks the previous one.
  // Deleting the first (at = 0) picks what was the second.
  if (group >= 0 && scheme.ObjectCount(group) > 0) next = model_->index(std::min(at, scheme.ObjectCount(group) - 1), 0, next);
  tree_->setCurrentIndex(next);
  // Called directly so the canvas selection, the page and the actions follow the new node.
  NodeFocused();
}

void TSchemeForm::Rotate(bool background, bool elements, int angle) {
  if (background) {
    // The stored plan itself is replaced by the rotated one. BackgroundChanged then decodes and
    // rescales it for the canvas.
    project_.Scheme().SetBackground(scheme::RotatedPlan(project_.Scheme().Background(), angle));
    canvas_->BackgroundChanged();
  }
  if (elements) canvas_->Canvas().RotateElements(angle);
  Modified();
}

bool TSchemeForm::LoadBackground(const QByteArray& bytes) {
  TSchemeBackground plan = scheme::StorablePlan(bytes);
  // A picture that StorablePlan cannot turn into a plan leaves the scheme untouched and reports
  // failure.
  if (plan.Empty()) return false;
  project_.Scheme().SetBackground(std::move(plan));
  canvas_->BackgroundChanged();
  Modified();
  return true;
}

// --- From the main window ---

void TSchemeForm::ShowPhase(const TPhase* phase) {
  // A null phase is ignored.
  if (!phase) return;
  syncing_ = true;
  // Clearing the tree under syncing_ keeps NodeFocused from switching the canvas to the trend
  // view. UpdatePage then leaves the phase page in place while no node is focused.
  tree_->setCurrentIndex({});
  syncing_ = false;
  scheme::ShowPhaseView(canvas_->Canvas(), *phase);
  phaseNumber_->setText(QString::number(phase->Number()));
  pages_->setCurrentIndex(PhasePage);
  UpdateActions();
}

void TSchemeForm::ResetScheme() {
  auto& c = canvas_->Canvas();
  // Resets every view of the scheme: prune, deselect, rebuild the tree, decode the background
  // again, and show no trend.
  c.Prune();
  c.Select(nullptr);
  RebuildTree();
  canvas_->BackgroundChanged();
  scheme::ShowTrendView(c, -1);
  pages_->setCurrentIndex(NothingPage);
  UpdateActions();
}

void TSchemeForm::TrendsChanged() {
  auto& c = canvas_->Canvas();
  // Objects of a direction just deleted are gone: forget them before asking anything.
  c.Prune();
  // Copies the trend pointers before RebuildTree replaces them, so new trends can be found.
  const std::vector<const TTrend*> before = treeTrends_;
  RebuildTree();
  // A direction just added: the last of its trend nodes takes the focus.
  int added = -1;
  // The last new trend wins. Before {A, B} and after {A, C, B, D} gives added = 3.
  for (size_t g = 0; g < treeTrends_.size(); ++g)
    if (std::find(before.begin(), before.end(), treeTrends_[g]) == before.end()) added = static_cast<int>(g);
  if (added >= 0) {
    // With syncing_ clear, this reaches NodeFocused through the currentChanged connection.
    tree_->setCurrentIndex(model_->index(added, 0));
  } else if (c.Selected()) {
    FocusNodeOf(c.Selected(), c.CurrentPoint());
  } else if (model_->rowCount() > 0) {
    // With no new trend and nothing selected, the last trend takes the focus.
    tree_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
  }
  c.Refresh();
  UpdateActions();
}

}  // namespace zrx
