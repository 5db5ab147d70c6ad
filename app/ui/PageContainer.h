#pragma once
// One page of the main window. It holds the page's editor; until the editor exists it says so.

#include "app/core/PageKind.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zrx {

class PageEditor;

class PageContainer : public QWidget {
  Q_OBJECT

 public:
  PageContainer(const PageInfo& info, QWidget* parent = nullptr);

  PageKind kind() const { return kind_; }
  // The container takes the widget; `editor` is the same object seen as an editor, or null.
  void setEditor(QWidget* widget, PageEditor* editor);
  PageEditor* editor() const { return editor_; }

 private:
  PageKind kind_;
  QVBoxLayout* layout_;
  QLabel* placeholder_;
  PageEditor* editor_ = nullptr;
};

}  // namespace zrx
