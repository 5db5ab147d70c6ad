/*
 * A QTableView over a GridModel without headers, selection or built-in editing. GridDelegate
 * paints each cell from the model's roles and draws the selection frames from the view's selected
 * row, selected column and cell-mode state. relayout applies the model's widths, a fixed row
 * height and the first row's spans, then caps the view at its content size. An optional second
 * table over the same model, frozen_, keeps the top rows fixed over the viewport while the grid
 * scrolls vertically, following its horizontal scroll. Clicks come out as cellClicked or
 * cellMenuRequested. openSpin and openLine place one editor over a cell that applies every change
 * at once. renderTable paints the whole table into an image with the same delegate.
 */
#include "app/ui/GridView.h"

#include "app/ui/GridModel.h"
#include "app/ui/StateGlyphs.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>

namespace zrx {

namespace {

// The frame of the selected column (and of the cycle grid's selected row).
const QColor kSelectionColour(0x00, 0x55, 0xDD);

// Three parts of `a` to one part of `b`: white blended with (0, 120, 215) gives (191, 221, 245).
QColor Blend(const QColor& a, const QColor& b) {
  return QColor((a.red() * 3 + b.red()) / 4, (a.green() * 3 + b.green()) / 4, (a.blue() * 3 + b.blue()) / 4);
}

class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (option.rect.width() < 2) return;  // a column hidden by its zero width
    // Only in cell mode is the selected row shaded; row mode marks its row with frame lines
    // instead.
    const bool selectedRow = view_->cellMode() && index.row() == view_->selectedRow();
    QColor background = index.data(Qt::BackgroundRole).value<QColor>();
    // The selected row is drawn highlighted; the shading still shows through.
    if (selectedRow) background = Blend(background, option.palette.color(QPalette::Highlight));
    p->fillRect(option.rect, background);
    const int glyph = index.data(GridModel::GlyphRole).toInt();
    const int picture = index.data(GridModel::PictureRole).toInt();
    const QString caption = index.data().toString();
    if (glyph >= 0) {
      PaintStateGlyph(*p, option.rect, glyph);
    } else {
      // Leaves 18 pixels on the right of an anchored cell for the anchor mark.
      QRect text = option.rect.adjusted(3, 0, index.data(GridModel::AnchorRole).toBool() ? -18 : -3, 0);
      if (picture >= 0) {
        // A picture beside a caption sits at its left.
        const QRect square = caption.isEmpty() ? option.rect : QRect(option.rect.topLeft(), QSize(option.rect.height(), option.rect.height()));
        PaintGridPicture(*p, square, picture);
        text.setLeft(square.right() + 2);
      }
      p->save();
      p->setFont(index.data(Qt::FontRole).value<QFont>());
      p->setPen(index.data(Qt::ForegroundRole).value<QColor>());
      // Next to a picture the text is always left-aligned, whatever alignment the model gives.
      p->drawText(text, picture >= 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : index.data(Qt::TextAlignmentRole).toInt(),
                  option.fontMetrics.elidedText(caption, Qt::ElideRight, text.width()));
      p->restore();
    }
    if (index.data(GridModel::AnchorRole).toBool()) PaintAnchor(*p, option.rect);
    if (index.data(GridModel::CornerRole).toBool()) PaintCorner(*p, option.rect);
    // Cell mode frames only the selected cell and skips the row and column frames below.
    if (view_->cellMode()) {
      if (selectedRow && index.column() == view_->selectedColumn()) {
        p->save();
        p->setPen(QPen(kSelectionColour, 2));
        p->drawRect(option.rect.adjusted(1, 1, -1, -1));
        p->restore();
      }
      return;
    }
    // Row mode draws a top and a bottom line on every cell of the row, the left edge only on the
    // first column and the right edge only on the last, so the row reads as one rectangle.
    if (index.row() == view_->selectedRow()) {
      p->save();
      p->setPen(QPen(kSelectionColour, 2));
      const QRect r = option.rect.adjusted(0, 1, 0, -1);
      p->drawLine(r.topLeft(), r.topRight());
      p->drawLine(r.bottomLeft(), r.bottomRight());
      if (index.column() == 0) p->drawLine(r.topLeft() + QPoint(1, 0), r.bottomLeft() + QPoint(1, 0));
      if (index.column() == index.model()->columnCount() - 1) p->drawLine(r.topRight(), r.bottomRight());
      p->restore();
    }
    // The selected column gets side lines on each cell, plus a top line in row 0 and a bottom line
    // in the last row; column 0 is never framed.
    if (index.column() == view_->selectedColumn() && index.column() > 0) {
      p->save();
      p->setPen(QPen(kSelectionColour, 2));
      const QRect r = option.rect.adjusted(1, 0, -1, 0);
      p->drawLine(r.topLeft(), r.bottomLeft());
      p->drawLine(r.topRight(), r.bottomRight());
      if (index.row() == 0) p->drawLine(r.topLeft() + QPoint(0, 1), r.topRight() + QPoint(0, 1));
      if (index.row() == index.model()->rowCount() - 1)
        p->drawLine(r.bottomLeft(), r.bottomRight());
      p->restore();
    }
  }

 private:
  GridView* view_;
};

}  // namespace

GridView::GridView(GridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(model);
  setItemDelegate(new GridDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  setStyleSheet(QStringLiteral("QTableView { gridline-color: #003C73; }"));
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // With Maximum policy the view never grows past the maximum size that relayout sets.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  // A reset may change the row and column counts, so heights, widths and spans are applied again.
  connect(model, &QAbstractItemModel::modelReset, this, &GridView::relayout);
  // A vertical bar takes width from the content: the view widens by it while it is there.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    // Recomputes the width allowance for the bar and shows or hides the frozen rows as vertical
    // scrolling appears or goes.
    fitWidth();
    placeFrozen();
  });
  relayout();
}

QSize GridView::contentSize() const {
  int w = 0, h = 0;
  for (int c = 0; c < model_->columnCount(); ++c) w += columnWidth(c);
  for (int r = 0; r < model_->rowCount(); ++r) h += rowHeight(r);
  // Adds the frame on both sides plus one pixel.
  return {w + 2 * frameWidth() + 1, h + 2 * frameWidth() + 1};
}

void GridView::relayout() {
  // Old spans are cleared first because the new shape may not match them.
  clearSpans();
  for (int r = 0; r < model_->rowCount(); ++r) setRowHeight(r, kGridRowHeight);
  for (int c = 0; c < model_->columnCount(); ++c) {
    setColumnWidth(c, model_->columnWidth(c));
    // Only row 0 is read for spans: the bound is 0 or 1. A span of 3 at column 2 covers columns 2
    // to 4.
    for (int r = 0; r < std::min(model_->rowCount(), 1); ++r) {
      const int span = model_->index(r, c).data(GridModel::SpanRole).toInt();
      if (span > 1) setSpan(r, c, 1, span);
    }
  }
  // Exactly the content while it fits; the page's layout adds scroll bars beyond that.
  setMaximumSize(contentSize());
  fitWidth();
  updateGeometry();
  placeFrozen();
}

void GridView::fitWidth() {
  // The bar's width is counted only while the vertical bar has a range.
  const int bar = verticalScrollBar()->maximum() > 0 ? verticalScrollBar()->sizeHint().width() : 0;
  const int width = contentSize().width() + bar;
  // The maximum is set only when it differs, so an unchanged width triggers no further geometry
  // update.
  if (maximumWidth() != width) setMaximumWidth(width);
}

// The overlay is created the first time a positive count is set; setting 0 later keeps it, and
// placeFrozen then hides it.
void GridView::setFrozenRows(int rows) {
  frozenRows_ = rows;
  if (!frozen_ && rows > 0) {
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("frozenRows"));
    frozen_->setModel(model_);
    // Shares this view's delegate, so frozen cells paint the same shading and frames from this
    // view's selection state.
    frozen_->setItemDelegate(itemDelegate());
    frozen_->horizontalHeader()->hide();
    frozen_->verticalHeader()->hide();
    frozen_->setSelectionMode(QAbstractItemView::NoSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet(styleSheet());
    frozen_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Presses on the overlay reach eventFilter, which turns them into cellClicked.
    frozen_->viewport()->installEventFilter(this);
  }
  placeFrozen();
}

bool GridView::frozenShown() const { return frozen_ && frozen_->isVisible(); }

void GridView::placeFrozen() {
  if (!frozen_) return;
  // Only a grid with rows below its headers that does not fit needs them fixed.
  const bool needed = frozenRows_ > 0 && model_->rowCount() > frozenRows_ && verticalScrollBar()->maximum() > 0;
  frozen_->setVisible(needed);
  if (!needed) return;
  frozen_->clearSpans();
  int height = 0;
  for (int r = 0; r < model_->rowCount(); ++r) {
    // Rows below the frozen ones are hidden, so the overlay's height is just the sum of the frozen
    // rows.
    frozen_->setRowHidden(r, r >= frozenRows_);
    if (r < frozenRows_) {
      frozen_->setRowHeight(r, rowHeight(r));
      height += rowHeight(r);
    }
  }
  for (int c = 0; c < model_->columnCount(); ++c) {
    frozen_->setColumnWidth(c, columnWidth(c));
    // Copies only row 0's spans, the same ones relayout sets.
    const int span = columnSpan(0, c);
    if (span > 1) frozen_->setSpan(0, c, 1, span);
  }
  const QRect v = viewport()->geometry();
  // Laid over the top of the viewport with the main table's row heights, so it covers exactly the
  // rows it repeats.
  frozen_->setGeometry(v.x(), v.y(), v.width(), height);
  // Starts at the main table's horizontal offset; scrollContentsBy keeps the two in step
  // afterwards.
  frozen_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  frozen_->raise();
}

void GridView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  placeFrozen();
}

void GridView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  if (frozen_ && frozen_->isVisible()) frozen_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

void GridView::setSelectedColumn(int column) {
  selectedColumn_ = column;
  viewport()->update();
}

// Switches to row mode; setSelectedColumn leaves the mode as it is.
void GridView::setSelectedRow(int row) {
  cellMode_ = false;
  selectedRow_ = row;
  viewport()->update();
}

void GridView::setSelectedCell(int row, int column) {
  cellMode_ = true;
  selectedRow_ = row;
  selectedColumn_ = column;
  viewport()->update();
}

void GridView::mousePressEvent(QMouseEvent* e) {
  const QModelIndex index = indexAt(e->position().toPoint());
  // Presses on a cell are turned into signals and do not reach the base handler; presses elsewhere
  // do.
  if (!index.isValid()) return QTableView::mousePressEvent(e);
  if (e->button() == Qt::RightButton)
    emit cellMenuRequested(index.row(), index.column(), e->globalPosition().toPoint());
  else if (e->button() == Qt::LeftButton)
    emit cellClicked(index.row(), index.column());
}

void GridView::place(QWidget* editor, int row, int column) {
  // Only one editor exists at a time: opening one closes the previous one.
  closeEditor();
  editor_ = editor;
  // Inset one pixel so the editor sits inside the grid lines.
  editor->setGeometry(visualRect(model_->index(row, column)).adjusted(1, 1, -1, -1));
  editor->installEventFilter(this);
  editor->show();
  editor->setFocus();
}

QSpinBox* GridView::openSpin(int row, int column, TSpinRange range, int value, const QString& suffix,
                             std::function<void(int)> apply) {
  auto* spin = new QSpinBox(viewport());
  const TSpinRange shown = Widened(range, value);
  spin->setRange(shown.Min, shown.Max);
  spin->setValue(value);  // before the connection: opening changes nothing
  spin->setSuffix(suffix);
  spin->setFrame(false);
  // Each change is applied immediately; closing the editor, even with Escape, undoes nothing.
  connect(spin, &QSpinBox::valueChanged, this, [apply](int v) { apply(v); });
  place(spin, row, column);
  spin->selectAll();
  return spin;
}

QLineEdit* GridView::openLine(int row, int column, const QString& text, int maxLength,
                              std::function<void(const QString&)> apply) {
  auto* line = new QLineEdit(viewport());
  line->setMaxLength(maxLength);
  line->setText(text);
  line->setFrame(false);
  // textEdited fires only on typing, so the setText above applies nothing.
  connect(line, &QLineEdit::textEdited, this, [apply](const QString& t) { apply(t); });
  place(line, row, column);
  line->selectAll();
  return line;
}

void GridView::closeEditor() {
  if (!editor_) return;
  QWidget* e = editor_;
  // The pointer is cleared and the filter removed before hiding, so a focus-out caused by the hide
  // is not handled as another close.
  editor_ = nullptr;
  e->removeEventFilter(this);
  e->hide();
  // Deleted later, since this can run inside the editor's own focus or key event.
  e->deleteLater();
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
  if (frozen_ && watched == frozen_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex index = frozen_->indexAt(me->position().toPoint());
    if (index.isValid() && me->button() == Qt::LeftButton) emit cellClicked(index.row(), index.column());
    // Every press on the overlay is consumed; only the left button reports a click, and the right
    // button opens no menu there.
    return true;
  }
  if (watched == editor_) {
    if (event->type() == QEvent::FocusOut) {
      closeEditor();
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        closeEditor();
        // Gives the focus back to the table so keyboard use continues there.
        setFocus();
        return true;
      }
    }
  }
  return QTableView::eventFilter(watched, event);
}

QImage GridView::renderTable() const {
  // The image holds only the cells, without the frame and the extra pixel that contentSize adds.
  const QSize size = contentSize() - QSize(2 * frameWidth() + 1, 2 * frameWidth() + 1);
  QImage image(size, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  auto* delegate = itemDelegate();
  QStyleOptionViewItem option;
  option.initFrom(this);
  int y = 0;
  for (int r = 0; r < model_->rowCount(); ++r) {
    int x = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
      const int w = columnWidth(c);
      const int span = columnSpan(r, c);
      // Cells covered by another cell's span count as hidden indexes and only advance x; column 0
      // is always painted.
      if (span >= 1 && (c == 0 || !isIndexHidden(model_->index(r, c)))) {
        int width = 0;
        for (int k = 0; k < span; ++k) width += columnWidth(c + k);
        option.rect = QRect(x, y, width, rowHeight(r));
        delegate->paint(&p, option, model_->index(r, c));
        // Grid lines are drawn by hand because the delegate paints only the cell contents.
        p.setPen(RgbColour(kGridLineColour));
        p.drawRect(option.rect.adjusted(0, 0, -1, -1));
        x += width;
        // Skips the columns the span covers: a span of 3 at column 2 paints columns 2 to 4 as one
        // rectangle and continues at column 5.
        c += span - 1;
        continue;
      }
      x += w;
    }
    y += rowHeight(r);
  }
  return image;
}

}  // namespace zrx
