#pragma once
// The detector tree of the adaptive-control page. A detector row can be dragged onto another
// row; the tree only reports which detector landed where, the frame decides what it means.

#include <QTreeView>

class QMimeData;

namespace zrx {

class DetectorTree : public QTreeView {
  Q_OBJECT

 public:
  // Item data naming a row's detector: its index in the list, −1 for group rows.
  static constexpr int DetectorRole = Qt::UserRole + 1;

  explicit DetectorTree(QWidget* parent = nullptr);

  // What a drag of the detector carries, and back (−1: not a detector of this tree).
  static QMimeData* mimeFor(int detector);
  static int detectorIn(const QMimeData* data);

 signals:
  void detectorDropped(int detector, const QModelIndex& onto);

 protected:
  void startDrag(Qt::DropActions supported) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace zrx
