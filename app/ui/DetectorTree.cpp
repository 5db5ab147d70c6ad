/*
 * A tree view whose drags carry only a detector index, stored as custom MIME data. startDrag
 * builds that payload from the current row's DetectorRole value. The drag events accept only
 * payloads that detectorIn can read. dropEvent emits detectorDropped with the target row instead
 * of letting the model move rows.
 */
#include "app/ui/DetectorTree.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace zrx {
namespace {
const QString kDetectorMime = QStringLiteral("application/x-zrx-detector");
}  // namespace

DetectorTree::DetectorTree(QWidget* parent) : QTreeView(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
}

QMimeData* DetectorTree::mimeFor(int detector) {
  auto* data = new QMimeData;
  // Stored as decimal text: detector 12 travels as the bytes "12".
  data->setData(kDetectorMime, QByteArray::number(detector));
  return data;
}

int DetectorTree::detectorIn(const QMimeData* data) {
  if (!data || !data->hasFormat(kDetectorMime)) return -1;
  bool ok = false;
  const int detector = data->data(kDetectorMime).toInt(&ok);
  // A payload that does not parse as a number gives -1, the same as a foreign format.
  return ok ? detector : -1;
}

// Our own drag: the view's default one would let the item model move the rows itself.
void DetectorTree::startDrag(Qt::DropActions) {
  // Group rows hold -1, so they cannot be dragged.
  const int detector = currentIndex().data(DetectorRole).toInt();
  if (!currentIndex().isValid() || detector < 0) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(mimeFor(detector));
  drag->exec(Qt::MoveAction);
}

void DetectorTree::dragEnterEvent(QDragEnterEvent* event) {
  if (detectorIn(event->mimeData()) >= 0) {
    QTreeView::dragEnterEvent(event);
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void DetectorTree::dragMoveEvent(QDragMoveEvent* event) {
  if (detectorIn(event->mimeData()) < 0) {
    event->ignore();
    return;
  }
  QTreeView::dragMoveEvent(event);
  event->acceptProposedAction();
}

void DetectorTree::dropEvent(QDropEvent* event) {
  const int detector = detectorIn(event->mimeData());
  if (detector < 0) {
    event->ignore();
    return;
  }
  const QModelIndex onto = indexAt(event->position().toPoint());
  event->acceptProposedAction();
  // The base dropEvent is not called, so the view's drag state and auto-scroll are reset here.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  // A drop onto empty space is accepted but reports nothing.
  if (onto.isValid()) emit detectorDropped(detector, onto);
}

}  // namespace zrx
