/*
 * Shows a disabled, centred label naming the page until setEditor replaces it with the real editor
 * widget and keeps that widget's editor interface for the main window.
 */
#include "app/ui/PageContainer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zrx {

PageContainer::PageContainer(const PageInfo& info, QWidget* parent)
    : QWidget(parent), kind_(info.kind), layout_(new QVBoxLayout(this)) {
  setObjectName(QString::fromLatin1(info.objectName));
  setProperty("PageKind", int(info.kind));
  placeholder_ = new QLabel(
      QStringLiteral("%1\n\nРедактор этой страницы пока не реализован.").arg(QString::fromUtf8(info.title)), this);
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setEnabled(false);
  layout_->addWidget(placeholder_);
}

void PageContainer::setEditor(QWidget* widget, PageEditor* editor) {
  delete placeholder_;
  placeholder_ = nullptr;
  // Once an editor is in place the margins drop to zero, while the placeholder kept the layout's
  // default margins.
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->addWidget(widget);
  editor_ = editor;
}

}  // namespace zrx
