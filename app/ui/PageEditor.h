#pragma once
// What the main window asks of the editor shown on a page: whether Plus and Minus apply, and
// doing them. Editors of later pages implement it; a page without an editor allows neither.

namespace zrx {

class PageEditor {
 public:
  virtual ~PageEditor() = default;
  virtual bool canAdd() const { return false; }
  virtual bool canRemove() const { return false; }
  virtual void add() {}
  virtual void remove() {}
  // Plan pages name the entry in the hints when one is selected.
  virtual bool planEntrySelected() const { return false; }
};

}  // namespace zrx
