/*
 * Renders a tree view at its full content size into an RGB888 image. For the grab it clears the
 * selection, scrolls to the origin and resizes the widget. Afterwards it restores the selection,
 * current index, size and scroll positions; the expanded state is left as it is.
 */
#include "app/ui/TreeRender.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>

namespace zrx {

QImage RenderWholeTree(QTreeView* tree) {
  tree->expandAll();
  QItemSelectionModel* selection = tree->selectionModel();
  const QPersistentModelIndex current = tree->currentIndex();
  const QItemSelection selected = selection->selection();
  selection->clear();

  int rows = 0;
  for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
    rows += std::max(tree->visualRect(i).height(), tree->sizeHintForRow(0));
  const int frame = 2 * tree->frameWidth();
  const QSize whole(tree->header()->length() + frame, (tree->header()->isHidden() ? 0 : tree->header()->height()) + rows + frame);

  // Drawn at its full size, so nothing is scrolled away or cut off.
  const QSize before = tree->size();
  const int scroll = tree->verticalScrollBar()->value();
  const int hscroll = tree->horizontalScrollBar()->value();
  tree->verticalScrollBar()->setValue(0);
  tree->horizontalScrollBar()->setValue(0);
  tree->resize(whole);
  const QImage image = tree->grab(QRect(QPoint(0, 0), whole)).toImage().convertToFormat(QImage::Format_RGB888);
  tree->resize(before);
  tree->verticalScrollBar()->setValue(scroll);
  tree->horizontalScrollBar()->setValue(hscroll);

  selection->select(selected, QItemSelectionModel::Select);
  // NoUpdate restores the current index without touching the selection just put back.
  if (current.isValid()) selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  return image;
}

}  // namespace zrx
