#pragma once
// The actions of the main window, shared by its toolbars and menus.

#include <QAction>

namespace zrx {

struct MainActions {
  QAction* actNew;
  QAction* actOpen;
  QAction* actSave;
  QAction* actSaveAs;
  QAction* actExport;
  QAction* actPrint;
  QAction* actPlus;
  QAction* actMinus;
  QAction* actScheme;
  QAction* actHelp;
  QAction* actAbout;
  QAction* actSettings;
  QAction* actShowDetails;
  QAction* actCopyTable;
  QAction* actTimeLineCopy;
  QAction* actReadJournal;
  QAction* actExit;

  // All of them, parented to `owner` so their shortcuts work anywhere in it.
  static MainActions create(QWidget* owner);
};

}  // namespace zrx
