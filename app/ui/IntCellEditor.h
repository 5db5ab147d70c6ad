#pragma once
// A spin box in a tree cell, set up by one callback (range, step, suffix) and committed by
// another; Enter or Escape ends the editing.

#include <QSpinBox>
#include <functional>

namespace zrx {

struct IntEditSetup {
  int minimum = 0;
  int maximum = 99;
  int step = 1;
  QString suffix;
  int value = 0;
};

class IntCellEditor : public QSpinBox {
  Q_OBJECT

 public:
  IntCellEditor(const std::function<void(IntEditSetup&)>& setup, std::function<void(int)> commit,
                QWidget* parent = nullptr);

 signals:
  // Enter or Escape.
  void finished();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void(int)> commit_;
};

}  // namespace zrx
