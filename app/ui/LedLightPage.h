#pragma once
// The Светильник page: the LED-light directions in a list and their four switches.

#include "app/ui/PageEditor.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QTreeWidget;

namespace zrx {

class ProjectSession;

class LedLightPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  explicit LedLightPage(ProjectSession& session, QWidget* parent = nullptr);

  QTreeWidget* list() const { return list_; }
  QCheckBox* box(int tag) const { return boxes_.at(size_t(tag)); }

  // The list shown afresh; the focused row stays when its direction does.
  void refresh();
  // Activating the page selects the first row and loads it.
  void activate();
  void selectRow(int row);

 private:
  void load();
  void store(int tag, bool on);

  ProjectSession& session_;
  QTreeWidget* list_;
  std::array<QCheckBox*, 4> boxes_{};
};

}  // namespace zrx
