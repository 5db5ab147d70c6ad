/*
 * Edits the project's DMQ settings. Spin boxes and combo boxes on the left write straight into
 * TDMQSettings, while a GridModel over a fresh TDmqGrid on the right shows the blocks and their
 * positions. The loading_ flag stops refresh() from writing the values it shows back into the
 * settings and marking the project modified. Which rows are visible follows DmqLayoutFor the model
 * of the first controller. The focused block and position (-1 for none) drive the grid's selected
 * cell, the outputs menu and adding and removing blocks. refresh runs on project reset and
 * whenever the controller list changes.
 */
#include "app/ui/DmqPage.h"

#include "app/core/DmqGrid.h"
#include "app/core/OutputsMenu.h"
#include "app/core/ProjectSession.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "app/ui/OutputsMenuBuilder.h"
#include "model/Controller.h"

#include <QComboBox>
#include <QCursor>
#include <QScrollBar>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace zrx {
namespace {

// Creates a spin box with an object name, a range, a step and a suffix, owned by `parent`.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, const QString& suffix = {}, int step = 1) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setSuffix(suffix);
  return s;
}

// A labelled row that can be hidden as a whole.
QWidget* Row(QWidget* parent, const QString& caption, QWidget* field) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(caption, row));
  l->addStretch(1);
  // The field is reparented into the row, so hiding the row also hides its field.
  field->setParent(row);
  l->addWidget(field);
  return row;
}

}  // namespace

DmqPage::DmqPage(ProjectSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("TDMQFrame"));
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left);

  timeZone_ = Spin(this, "intTimeZone", MinTimeZoneOffset, MaxTimeZoneOffset, {}, TimeZoneOffsetStep);
  left->addWidget(Row(this, QStringLiteral("Смещение часового пояса (в минутах)"), timeZone_));
  summer_ = new QComboBox(this);
  summer_->setObjectName(QStringLiteral("cbSummerTime"));
  // The order of SummerTimeTypeNames makes a combo index equal to the stored SummerTimeType value;
  // refresh and the write slot both rely on this.
  for (std::string_view n : SummerTimeTypeNames) summer_->addItem(QString::fromUtf8(n.data(), qsizetype(n.size())));
  left->addWidget(Row(this, QStringLiteral("Тип перехода на летнее время"), summer_));
  failed_ = Spin(this, "intMaxBrokenBlocks", 0, MaxMaxBrokenBlocks);
  failedRow_ = Row(this, QStringLiteral("Допустимое количество\nнеработающих блоков"), failed_);
  left->addWidget(failedRow_);

  geography_ = new QGroupBox(QStringLiteral("Местоположение и яркость"), this);
  auto* geo = new QVBoxLayout(geography_);
  city_ = new QComboBox(geography_);
  city_->setObjectName(QStringLiteral("cbCity"));
  city_->setEditable(true);
  // Typed city names are capped at MaxDmqCityLength characters.
  city_->lineEdit()->setMaxLength(int(MaxDmqCityLength));
  // Combo entries follow the order of cities_.Items(), so an activated index is also an index into
  // that list.
  for (const TCityGeoParams& c : cities_.Items()) city_->addItem(QString::fromStdString(c.Name));
  geo->addWidget(Row(geography_, QStringLiteral("Город"), city_));
  latitude_ = Spin(geography_, "intLatitude", -90, 90, QStringLiteral("°"));
  longitude_ = Spin(geography_, "intLongitude", -180, 180, QStringLiteral("°"));
  coordinates_ = new QWidget(geography_);
  auto* coords = new QVBoxLayout(coordinates_);
  coords->setContentsMargins(0, 0, 0, 0);
  coords->addWidget(Row(coordinates_, QStringLiteral("Широта"), latitude_));
  coords->addWidget(Row(coordinates_, QStringLiteral("Долгота"), longitude_));
  geo->addWidget(coordinates_);
  horizon_ = Spin(geography_, "intHorizon", -90, 90);
  horizonRow_ = Row(geography_, QStringLiteral("Поправка угла горизонта"), horizon_);
  geo->addWidget(horizonRow_);
  day_ = Spin(geography_, "intBrightnessDay", 1, 100, QStringLiteral("%"));
  night_ = Spin(geography_, "intBrightnessNight", 1, 100, QStringLiteral("%"));
  geo->addWidget(Row(geography_, QStringLiteral("Яркость ламп днём"), day_));
  geo->addWidget(Row(geography_, QStringLiteral("Яркость ламп ночью"), night_));
  left->addWidget(geography_);
  left->addStretch(1);

  model_ = new GridModel(
      [this] {
        auto grid = std::make_shared<TDmqGrid>(session_.project());
        return GridSource{grid->RowCount(), grid->ColumnCount(), [grid](int r, int c) { return grid->Cell(r, c); },
                          [grid](int c) { return grid->ColumnWidth(c); }};
      },
      this);
  view_ = new GridView(model_, this);
  view_->setObjectName(QStringLiteral("dgDMQBlocks"));
  auto* right = new QVBoxLayout;
  right->addWidget(view_);
  right->addStretch(1);
  outer->addLayout(right, 1);
  connect(view_, &GridView::cellClicked, this, &DmqPage::clickCell);

  // Wraps a setter into a slot that ignores changes while loading_ is set. Otherwise it applies
  // the value to the settings of the session's current project, looked up at each call, and marks
  // the session modified.
  auto write = [this](auto apply) {
    return [this, apply](int v) {
      if (loading_) return;
      apply(session_.project().DmqSettings(), v);
      session_.setModified(true);
    };
  };
  // Each value is narrowed to its field's type. The spin ranges keep it in bounds: latitude
  // −90..90 fits int16_t, horizon −90..90 fits int8_t, brightness 1..100 fits uint8_t.
  connect(timeZone_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.TimeZoneOffset = int16_t(v); }));
  connect(summer_, &QComboBox::currentIndexChanged, this,
          write([](TDMQSettings& d, int v) { if (v >= 0) d.SummerTimeType = uint8_t(v); }));
  connect(failed_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.MaxBrokenBlocks = uint8_t(v); }));
  connect(latitude_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.Latitude = int16_t(v); }));
  connect(longitude_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.Longitude = int16_t(v); }));
  connect(horizon_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.Horizon = int8_t(v); }));
  connect(day_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.BrightnessDay = uint8_t(v); }));
  connect(night_, &QSpinBox::valueChanged, this, write([](TDMQSettings& d, int v) { d.BrightnessNight = uint8_t(v); }));
  // Choosing a listed city fills its place; typing only names it.
  connect(city_, &QComboBox::activated, this, [this](int index) {
    // Rejects indexes outside the city list and calls made while controls are being loaded.
    if (loading_ || index < 0 || index >= int(cities_.Items().size())) return;
    cities_.Choose(index, session_.project().DmqSettings());
    session_.setModified(true);
    // Shows the coordinates that the chosen city filled in.
    refresh();
  });
  connect(city_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited fires only on the user's typing, not on setEditText in refresh, so no loading_
    // check is needed here.
    session_.project().DmqSettings().SetCity(text.toStdString());
    session_.setModified(true);
  });

  connect(&session_, &ProjectSession::projectReset, this, [this] {
    // A new project drops the focused block and position before the page is redrawn.
    block_ = position_ = -1;
    refresh();
  });
  connect(&session_, &ProjectSession::controllersListChanged, this, &DmqPage::refresh);
  refresh();
}

int DmqPage::modelId() const {
  const TController* first = session_.project().FirstController();
  // Returns 0 when the project has no controller.
  return first ? first->Model().InternalID : 0;
}

void DmqPage::refresh() {
  const TDMQSettings& s = session_.project().DmqSettings();
  const TDmqLayout layout = DmqLayoutFor(modelId());
  failedRow_->setVisible(layout.FailedBlocks);
  geography_->setVisible(layout.Geography);
  coordinates_->setVisible(layout.Coordinates);
  horizonRow_->setVisible(layout.Horizon);
  {
    // Restores the previous flag instead of clearing it, so a refresh nested in another loading
    // pass keeps that pass protected.
    const bool was = loading_;
    loading_ = true;
    timeZone_->setValue(s.TimeZoneOffset);
    // An unknown summer-time type shows as no selection.
    summer_->setCurrentIndex(s.IsKnownSummerTimeType() ? s.SummerTimeType : -1);
    failed_->setValue(s.MaxBrokenBlocks);
    latitude_->setValue(s.Latitude);
    longitude_->setValue(s.Longitude);
    horizon_->setValue(s.Horizon);
    day_->setValue(s.BrightnessDay);
    night_->setValue(s.BrightnessNight);
    // Clears the index so that no listed city looks chosen, then shows the stored city text as
    // typed.
    city_->setCurrentIndex(-1);
    city_->setEditText(QString::fromStdString(s.City()));
    loading_ = was;
  }
  // A focused block that no longer exists drops both block and position focus.
  if (block_ >= s.BlockCount()) block_ = position_ = -1;
  model_->refresh();
  relayout();
  // Block b sits at row b + kDmqGridHeaderRows, and positions start at column 1: block 0, position
  // 2 is row kDmqGridHeaderRows, column 3.
  view_->setSelectedCell(block_ < 0 ? -1 : block_ + kDmqGridHeaderRows, position_ < 0 ? -1 : position_ + 1);
}

void DmqPage::focus(int block, int position) {
  block_ = block;
  position_ = position;
  view_->setSelectedCell(block_ < 0 ? -1 : block_ + kDmqGridHeaderRows, position_ < 0 ? -1 : position_ + 1);
  emit selectionChanged();
}

void DmqPage::relayout() {
  view_->relayout();
  // The table is wider than the page for long blocks: its rows stay in sight above the bar.
  view_->setMinimumHeight(std::min(view_->sizeHint().height() + view_->horizontalScrollBar()->sizeHint().height(), 400));
}

// Used after table edits: it redraws the grid but does not reload the left-hand controls.
void DmqPage::edited() {
  session_.setModified(true);
  model_->refresh();
  relayout();
  view_->setSelectedCell(block_ < 0 ? -1 : block_ + kDmqGridHeaderRows, position_ < 0 ? -1 : position_ + 1);
}

void DmqPage::clickCell(int row, int column) {
  const TDmqGrid grid(session_.project());
  const int block = grid.BlockAt(row);
  const int position = grid.PositionAt(row, column);
  focus(block, position);
  // A click off any position only focuses the block, or clears the focus.
  if (position < 0) return;
  QMenu* menu = outputsMenu(this);
  // The menu deletes itself when closed; popup returns at once and the choice arrives through the
  // callbacks.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(QCursor::pos());
}

QMenu* DmqPage::outputsMenu(QWidget* parent) {
  const TOutputsMenu rules = DmqOutputsMenu(session_.project(), session_.project().DmqSettings(),
                                            position_ < 0 ? -1 : block_, position_);
  return BuildOutputsMenu(
      rules, parent, [this](TControllerOutput* output) { chooseOutput(output); }, [this] { toggleBrightness(); });
}

void DmqPage::chooseOutput(TControllerOutput* output) {
  TDMQSettings& s = session_.project().DmqSettings();
  // Ignores a menu choice when the focus no longer names a position in an existing block.
  if (block_ < 0 || block_ >= s.BlockCount() || position_ < 0) return;
  s.Block(block_).SetOutput(position_, output);
  edited();
}

void DmqPage::toggleBrightness() {
  TDMQSettings& s = session_.project().DmqSettings();
  if (block_ < 0 || block_ >= s.BlockCount() || position_ < 0) return;
  TDMQBlock& b = s.Block(block_);
  // Flips the dimmed flag between 0 and 1.
  b.SetDimmed(position_, b.IsDimmed(position_) ? 0 : 1);
  edited();
}

bool DmqPage::canAdd() const { return CanAddDmqBlock(session_.project().DmqSettings(), modelId()); }

bool DmqPage::canRemove() const { return CanDeleteDmqBlock(session_.project().DmqSettings(), block_); }

void DmqPage::add() {
  if (!canAdd()) return;
  // Focuses the inserted block at the index returned, with no position.
  const int at = InsertDmqBlockAfter(session_.project().DmqSettings(), block_);
  focus(at, -1);
  edited();
}

void DmqPage::remove() {
  if (!canRemove()) return;
  TDMQSettings& s = session_.project().DmqSettings();
  s.DeleteBlock(block_);
  // Deleting the last block moves the focus to the new last one (index 3 of 4 gives focus 2); with
  // no blocks left, min gives -1.
  focus(std::min(block_, s.BlockCount() - 1), -1);
  edited();
}

}  // namespace zrx
