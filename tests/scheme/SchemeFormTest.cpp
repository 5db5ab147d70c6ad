/*
 * Exercises the scheme editing window through its Qt widgets (the template and pictogram menus,
 * the object tree, the canvas widget, the spin boxes and named actions) and checks the project
 * model after each step. The fixture shows the window, fixes the canvas at 198 pixels and
 * processes events, so layout and scale are settled before any input. Menu items are found by
 * their visible text path and spins by object name, so the tests depend on those texts and names.
 * Several tests save a grab of the window as a PNG in the working directory; the files are written
 * but never compared.
 */
#include "scheme/SchemeForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <map>
#include <string>

#include "files/ProjectFile.h"
#include "model/Cp1251.h"
#include "model/Phase.h"
#include "model/Project.h"
#include "scheme/SchemeCanvasWidget.h"

namespace zrx {
namespace {

// A window of two one-trend directions, shown at its nominal size unless told otherwise.
struct TFormFixture {
  // p is declared before form, so the form is destroyed first and never outlives the project it
  // was built from.
  TProject p;
  std::unique_ptr<TSchemeForm> form;
  explicit TFormFixture(int directions = 2) {
    for (int d = 0; d < directions; ++d) p.AddTrendGroup(0, false);
    form = std::make_unique<TSchemeForm>(p);
    form->show();
    // At 198 pixels the canvas works at a scale of one, as the maximised test shows by getting 3.0
    // at 594.
    form->canvas()->setFixedSize(198, 198);
    // Lets the show and the resize take effect before tests read the canvas's size or scale.
    QApplication::processEvents();
  }
  scheme::TSchemeCanvas& canvas() { return form->canvas()->Canvas(); }
  QAbstractItemModel* tree() { return form->tree()->model(); }
  // Trend nodes are the tree's top-level rows, one row per trend index.
  void FocusTrend(int trend) { form->tree()->setCurrentIndex(tree()->index(trend, 0)); }
  // Splits the path on '/' and matches each part against action texts, descending into the submenu
  // of each match; the action matching the last part is returned.
  QAction* MenuItem(QMenu* menu, const QString& path) {
    QMenu* m = menu;
    const QStringList parts = path.split('/');
    for (int i = 0; i < parts.size(); ++i)
      for (QAction* a : m->actions())
        if (a->text() == parts[i]) {
          if (i + 1 == parts.size()) return a;
          m = a->menu();
          break;
        }
    return nullptr;
  }
  // Spins are looked up by the object names "spin0", "spin1" and so on.
  QSpinBox* Spin(int index) { return form->findChild<QSpinBox*>(QStringLiteral("spin%1").arg(index)); }
};

TEST(SchemeForm, TemplateMenuAddsATrajectoryToTheFocusedTrend) {
  TFormFixture f;
  EXPECT_FALSE(f.form->action("actNewTrajectory")->isEnabled()) << "no node focused";
  // Focusing trend row 1 is what enables the new-trajectory action.
  f.FocusTrend(1);
  EXPECT_TRUE(f.form->action("actNewTrajectory")->isEnabled());
  QAction* right2 = f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Направо/Направо 2"));
  ASSERT_TRUE(right2);
  // The flag is cleared so that the check below shows the menu set it.
  f.p.SetModified(false);
  right2->trigger();
  ASSERT_EQ(f.p.Scheme().ObjectCount(1), 1);
  const auto* arrow = dynamic_cast<const TqzArrow*>(f.p.Scheme().Object(1, 0));
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->Points.Points, (std::vector<TqzArrowPoint>{{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}));
  EXPECT_EQ(arrow->Points.HeadFlags, TqzArrowPoints::EndHead);
  EXPECT_EQ(arrow->Flags, 3);
  // The new arrow is also selected on the canvas.
  EXPECT_EQ(f.canvas().Selected(), arrow);
  EXPECT_TRUE(f.p.Modified());
  // The tree: "#1" under the trend, one node per point.
  const QModelIndex node = f.tree()->index(0, 0, f.tree()->index(1, 0));
  EXPECT_EQ(node.data().toString(), "#1");
  EXPECT_EQ(f.tree()->rowCount(node), 3);
  // The new object's node becomes the current one.
  EXPECT_EQ(f.form->tree()->currentIndex(), node);

  // "Ярлычок" takes the trend's name.
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Ярлычок"))->trigger();
  const auto* label = dynamic_cast<const TqzTrendLabel*>(f.p.Scheme().Object(1, 1));
  ASSERT_TRUE(label);
  // The label keeps its text as Cp1251 bytes, so it is compared with the converted trend name.
  EXPECT_EQ(label->Text, Utf8ToCp1251(f.p.TrendName(*f.p.TrendByIndex(1))).bytes);
  f.MenuItem(f.form->pictogramMenu(), QString::fromUtf8("Т4"))->trigger();
  const auto* image = dynamic_cast<const TqzImage*>(f.p.Scheme().Object(1, 2));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Picture, 8);
  f.form->grab().save("scheme_form_objects.png");
}

TEST(SchemeForm, DraggingAPointWithTheMouse) {
  TFormFixture f;
  f.FocusTrend(0);
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Прямо/Прямо 1"))->trigger();
  auto* arrow = static_cast<TqzArrow*>(f.p.Scheme().Object(0, 0));
  QWidget* canvas = f.form->canvas();
  // At a scale of one, the press lands on the marker of the template's point 1.
  QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(f.canvas().CurrentPoint(), 1);
  QTest::mouseMove(canvas, QPoint(30, 20));
  // This hand-built move carries LeftButton in its button state, so the widget sees the button
  // held during the move.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), canvas->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(40, 25));
  // Released at (40, 25) at a scale of one, the point lands exactly there.
  EXPECT_EQ(arrow->Points.Points[1], (TqzArrowPoint{40, 25, 0}));
  // The point's node is focused and the point spins show it.
  EXPECT_EQ(f.form->tree()->currentIndex().data(Qt::UserRole + 4).toInt(), 1);
  // Spins 4 and 5 hold the current point's X and Y.
  EXPECT_EQ(f.Spin(4)->value(), 40);
  EXPECT_EQ(f.Spin(5)->value(), 25);
  f.form->grab().save("scheme_form_selected.png");
}

TEST(SchemeForm, DeleteHomeAndEnd) {
  TFormFixture f;
  f.FocusTrend(0);
  QMenu* menu = f.form->trajectoryMenu();
  f.MenuItem(menu, QString::fromUtf8("Прямо/Прямо 1"))->trigger();
  f.MenuItem(menu, QString::fromUtf8("Прямо/Прямо 2"))->trigger();
  f.MenuItem(menu, QString::fromUtf8("Прямо/Прямо 3"))->trigger();
  TScheme& s = f.p.Scheme();
  TqzSchemeObject* first = s.Object(0, 0);
  TqzSchemeObject* last = s.Object(0, 2);
  f.form->activateWindow();
  // Gives the canvas keyboard focus and lets events settle before the actions are triggered.
  f.form->canvas()->setFocus();
  QApplication::processEvents();
  // The last template added is the selected one.
  ASSERT_EQ(f.canvas().Selected(), last);
  // Back means first in drawing order and also first in its trend's list, and the tree focus
  // follows it to row 0.
  f.form->action("actToBack")->trigger();
  EXPECT_EQ(s.DrawingOrder().front(), last);
  EXPECT_EQ(s.Object(0, 0), last) << "first under its trend";
  EXPECT_EQ(f.tree()->index(0, 0, f.tree()->index(0, 0)), f.form->tree()->currentIndex());
  f.form->action("actToFront")->trigger();
  EXPECT_EQ(s.DrawingOrder().back(), last);

  // Delete: the next sibling, else the previous one, else the trend gets the focus.
  f.form->tree()->setCurrentIndex(f.tree()->index(0, 0, f.tree()->index(0, 0)));
  // Focusing an object's node selects that object on the canvas.
  ASSERT_EQ(f.canvas().Selected(), first);
  f.form->action("actDelete")->trigger();
  EXPECT_EQ(s.ObjectCount(0), 2);
  // The focus stays on row 0, which now holds the next sibling.
  EXPECT_EQ(f.form->tree()->currentIndex(), f.tree()->index(0, 0, f.tree()->index(0, 0)));
  f.form->action("actDelete")->trigger();
  f.form->action("actDelete")->trigger();
  EXPECT_EQ(s.ObjectCount(0), 0);
  // Once the last object is gone, the trend node takes the focus, and delete is disabled with
  // nothing to delete.
  EXPECT_EQ(f.form->tree()->currentIndex(), f.tree()->index(0, 0));
  EXPECT_FALSE(f.form->action("actDelete")->isEnabled());
}

TEST(SchemeForm, DeletingADirectionTakesItsObjectsAndNodes) {
  TFormFixture f(3);
  // Labels go on directions 0 and 2; the arrow added on 1 is left selected.
  for (int trend : {0, 2}) {
    f.FocusTrend(trend);
    f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Ярлычок"))->trigger();
  }
  f.FocusTrend(1);
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Прямо/Прямо 1"))->trigger();
  // The direction is deleted in the model, and the form follows.
  f.p.DeleteTrendGroup(1);
  EXPECT_EQ(f.tree()->rowCount(), 2);
  // Only the two labels remain, and the selection is dropped with the arrow.
  EXPECT_EQ(f.p.Scheme().TotalCount(), 2);
  EXPECT_EQ(f.canvas().Selected(), nullptr);
  // The label of the last direction now carries that direction's new name.
  const auto* label = dynamic_cast<const TqzTrendLabel*>(f.p.Scheme().Object(1, 0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Text, Utf8ToCp1251(f.p.TrendName(*f.p.TrendByIndex(1))).bytes);
  EXPECT_EQ(f.tree()->index(1, 0).data().toString().toStdString(), f.p.TrendName(*f.p.TrendByIndex(1)));
}

// Trajectories a, b, c and a label under the first trend, trajectory d under the second; a
// node is named by its object's letter, a trend by its number, a point as "b.1".
struct TDropFixture : TFormFixture {
  // Maps each name to its object, for looking up nodes and writing group lists.
  std::map<std::string, TqzSchemeObject*> objects;
  TDropFixture() {
    for (const char* name : {"a", "b", "c", "d"}) {
      // Objects are added to the scheme directly, bypassing the form, so ResetScheme has to
      // rebuild the tree and canvas afterwards.
      auto* arrow = p.Scheme().Add<TqzArrow>(name[0] == 'd' ? 1 : 0);
      arrow->Points.Points = {{10, 10, 0}, {50, 50, 0}};
      objects[name] = arrow;
    }
    objects["label"] = p.Scheme().Add<TqzTrendLabel>(0);
    form->ResetScheme();
    // Cleared so each drop shows whether it set the flag.
    p.SetModified(false);
  }
  QModelIndex Node(const std::string& name) {
    // "0" and "1" name the trend rows.
    if (name == "0" || name == "1") return tree()->index(std::stoi(name), 0);
    const TqzSchemeObject* object = objects.at(name.substr(0, name.find('.')));
    // An object's row is its index within its group, under that group's row.
    const QModelIndex node = tree()->index(p.Scheme().IndexInGroup(object), 0, tree()->index(p.Scheme().GroupOf(object), 0));
    // The number after '.' picks a point row under the object's node.
    return name.find('.') == std::string::npos ? node : tree()->index(std::stoi(name.substr(name.find('.') + 1)), 0, node);
  }
  std::string Groups() {
    // Each group starts with "|" and lists names in scheme order, so the fixture reads "| a b c
    // label | d".
    std::string out;
    for (int g = 0; g < p.Scheme().GroupCount(); ++g) {
      out += g ? " |" : "|";
      for (int i = 0; i < p.Scheme().ObjectCount(g); ++i)
        for (const auto& [name, object] : objects)
          if (object == p.Scheme().Object(g, i)) out += " " + name;
    }
    return out;
  }
};

TEST(SchemeForm, TrajectoriesAreDraggedInTheTree) {
  struct TDrop {
    const char* Dragged;
    const char* Target;
    bool Below;
    const char* Groups;  // empty: the drop is refused
  };
  // Below puts the dragged object after the target and otherwise before it; dropping on a trend
  // row appends to that trend's group.
  const TDrop drops[] = {
      {"a", "c", true, "| b c a label | d"},     {"c", "a", false, "| c a b label | d"},
      {"c", "a", true, "| a c b label | d"},     {"a", "1", false, "| b c label | d a"},
      {"d", "b", false, "| a d b c label |"},    {"d", "c", true, "| a b c d label |"},
      {"a", "label", false, ""},                 {"label", "a", false, ""},
      {"a", "a", true, ""},                      {"a", "b.1", false, ""},
      {"b.0", "c", false, ""},
  };
  // A fresh fixture per drop keeps the drops from adding up.
  for (const TDrop& drop : drops) {
    const std::string what = std::string(drop.Dragged) + " onto " + drop.Target;
    TDropFixture f;
    const std::string before = f.Groups();
    const bool moved = f.form->DropTrajectory(f.Node(drop.Dragged), f.Node(drop.Target), drop.Below);
    // A non-empty expected list, i.e. one whose first character is not zero, means the drop must
    // succeed.
    EXPECT_EQ(moved, *drop.Groups != 0) << what;
    // A refused drop leaves the groups exactly as they were.
    EXPECT_EQ(f.Groups(), *drop.Groups ? drop.Groups : before) << what;
    EXPECT_EQ(f.p.Modified(), moved) << what;
    if (moved) {
      // The tree shows the new order and the dragged trajectory stays focused and selected.
      EXPECT_EQ(f.form->tree()->currentIndex(), f.Node(drop.Dragged)) << what;
      EXPECT_EQ(f.canvas().Selected(), f.objects.at(drop.Dragged)) << what;
      // Nodes are renumbered after the drop, so the label reads "#" followed by row + 1.
      EXPECT_EQ(f.Node(drop.Dragged).data().toString(), QStringLiteral("#%1").arg(f.Node(drop.Dragged).row() + 1));
      // Lime for its new trend, silver for the others.
      const int group = f.p.Scheme().GroupOf(f.objects.at(drop.Dragged));
      for (const char* name : {"a", "b", "c", "d"})
        EXPECT_EQ(f.canvas().View(f.objects.at(name)).Colour == scheme::TTrajectoryColour::Lime,
                  f.p.Scheme().GroupOf(f.objects.at(name)) == group)
            << what << ": " << name;
    }
  }
}

TEST(SchemeForm, ANewDirectionTakesTheFocusFromTheSelection) {
  TFormFixture f;
  f.FocusTrend(0);
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Прямо/Прямо 1"))->trigger();
  ASSERT_NE(f.canvas().Selected(), nullptr);
  // The spy is attached before the trend is added, so it catches the signal that the addition
  // causes.
  QSignalSpy told(f.form.get(), &TSchemeForm::trendSelected);
  // AddTrendGroup returns the first new trend; the last trend number comes from TrendCount.
  const int first = f.p.AddTrendGroup(0, false);
  const int last = f.p.TrendCount() - 1;
  ASSERT_GE(last, first);
  EXPECT_EQ(f.form->tree()->currentIndex(), f.tree()->index(last, 0));
  EXPECT_EQ(f.form->FocusedTrend(), last);
  EXPECT_EQ(f.canvas().Selected(), nullptr) << "a trend node selects nothing";
  ASSERT_FALSE(told.isEmpty());
  // The signal's first argument is the trend index.
  EXPECT_EQ(told.last().at(0).toInt(), last);
}

TEST(SchemeForm, SpinsEditTheSelectedObject) {
  TFormFixture f;
  f.FocusTrend(0);
  f.MenuItem(f.form->pictogramMenu(), QString::fromUtf8("Т1"))->trigger();
  auto* image = static_cast<TqzImage*>(f.p.Scheme().Object(0, 0));
  // Page 2 holds the pictogram's spins.
  ASSERT_EQ(f.form->pages()->currentIndex(), 2);
  f.Spin(0)->setValue(40);  // X
  f.Spin(1)->setValue(50);  // Y
  f.Spin(2)->setValue(20);  // Ширина
  f.Spin(7)->setValue(45);  // Угол
  EXPECT_EQ(image->Left, 40);
  EXPECT_EQ(image->Top, 50);
  // Right is Left plus width: 40 + 20 = 60.
  EXPECT_EQ(image->Right, 60);
  // The height of 32 is kept when Top moves: 50 + 32 = 82.
  EXPECT_EQ(image->Bottom, 82);
  EXPECT_EQ(image->Angle, 45.0f);
}

TEST(SchemeForm, AMaximisedWindowSavesTheSameNominalValues) {
  TFormFixture f;
  f.FocusTrend(0);
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Налево/Налево 1"))->trigger();
  // The file's bytes as built at a scale of one.
  const std::vector<uint8_t> small = BuildProjectFile(f.p);
  // 594 is three times 198.
  f.form->canvas()->setFixedSize(594, 594);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(f.form->canvas()->ScaleFactor(), 3.0);
  // The same bytes at three times the size: the model keeps nominal values, not screen ones.
  EXPECT_EQ(BuildProjectFile(f.p), small);
  // Spins at three times the size: X 90 on the screen is 30 nominal.
  f.Spin(0)->setValue(90);
  const auto* arrow = static_cast<const TqzArrow*>(f.p.Scheme().Object(0, 0));
  // 90 on the screen divided by 3 is 30 nominal.
  EXPECT_EQ(arrow->Points.Points[0].X, 30);
  EXPECT_EQ(f.Spin(0)->value(), 90);
  f.form->grab().save("scheme_form_large.png");
}

TEST(SchemeForm, PhaseView) {
  TFormFixture f;
  f.FocusTrend(0);
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Прямо/Прямо 1"))->trigger();
  f.FocusTrend(1);
  f.MenuItem(f.form->trajectoryMenu(), QString::fromUtf8("Прямо/Прямо 2"))->trigger();
  auto& main = f.p.Phases().MainPhases();
  while (main.Count() < 1) main.AppendPhase();
  TPhase* phase = main[0];
  phase->SetState(f.p.TrendByIndex(0), psGreen);
  phase->SetState(f.p.TrendByIndex(1), psRed);
  // Showing a phase switches to page 1, drops the selection and shows each direction by its state:
  // green is visible and red hidden.
  f.form->ShowPhase(phase);
  EXPECT_EQ(f.form->pages()->currentIndex(), 1);
  EXPECT_EQ(f.canvas().Selected(), nullptr);
  EXPECT_TRUE(f.canvas().View(f.p.Scheme().Object(0, 0)).Visible);
  EXPECT_FALSE(f.canvas().View(f.p.Scheme().Object(1, 0)).Visible);
  f.form->grab().save("scheme_form_phase.png");
}

}  // namespace
}  // namespace zrx
