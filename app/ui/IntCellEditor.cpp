/*
 * A QSpinBox set up once from a callback that fills IntEditSetup's defaults. Enter commits the
 * value and then emits finished; Escape only emits finished, so the owner can close the editor
 * either way.
 */
#include "app/ui/IntCellEditor.h"

#include <QKeyEvent>

namespace zrx {

IntCellEditor::IntCellEditor(const std::function<void(IntEditSetup&)>& setup, std::function<void(int)> commit,
                             QWidget* parent)
    : QSpinBox(parent), commit_(std::move(commit)) {
  IntEditSetup s;
  if (setup) setup(s);
  setRange(s.minimum, s.maximum);
  setSingleStep(s.step);
  setSuffix(s.suffix);
  setValue(s.value);
}

void IntCellEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Folds text still being typed into value(), so the commit sees what is shown and not the
    // previous value.
    interpretText();
    if (commit_) commit_(value());
    emit finished();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    emit finished();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

}  // namespace zrx
