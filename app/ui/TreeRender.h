#pragma once
// A whole tree as a picture for the clipboard: every node expanded, nothing selected while it
// is drawn, the focus given back afterwards.

#include <QImage>

class QTreeView;

namespace zrx {

QImage RenderWholeTree(QTreeView* tree);

}  // namespace zrx
