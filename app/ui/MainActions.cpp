/*
 * Builds each main-window QAction from one table of pointers to members, so a new action needs one
 * field in MainActions and one row here. create walks kActions in order, gives each action the
 * owner widget as its parent and its action list, and writes it into the matching MainActions
 * field through the member pointer.
 */
#include "app/ui/MainActions.h"

#include <QWidget>

namespace zrx {
namespace {

struct ActionSpec {
  // The MainActions field that receives the created action; create assigns through a.*member.
  QAction* MainActions::*member;
  const char* name;
  // text and hint are read as UTF-8 (Cyrillic), name and shortcut as Latin-1. An empty hint or
  // shortcut means none.
  const char* text;
  const char* hint;
  const char* shortcut;
};

const ActionSpec kActions[] = {
    {&MainActions::actNew, "actNew", "Новый проект", "Создать новый проект", "Ctrl+N"},
    {&MainActions::actOpen, "actOpen", "Открыть проект...", "Открыть проект", "Ctrl+O"},
    {&MainActions::actSave, "actSave", "Сохранить", "Сохранить проект", "Ctrl+S"},
    {&MainActions::actSaveAs, "actSaveAs", "Сохранить как...", "Сохранить проект как...", "Shift+Ctrl+S"},
    {&MainActions::actExport, "actExport", "Экспорт", "Перезаписать флэш-память устройства", "Ctrl+E"},
    {&MainActions::actPrint, "actPrint", "Печать...", "Сохранение паспорта светофорного объекта", "Ctrl+P"},
    {&MainActions::actPlus, "actPlus", "Добавить", "Добавить", "Ctrl+Ins"},
    {&MainActions::actMinus, "actMinus", "Удалить", "Удалить", "Ctrl+Del"},
    {&MainActions::actScheme, "actScheme", "Редактор схем...", "Открыть редактор схемы движения", "Ctrl+H"},
    {&MainActions::actHelp, "actHelp", "Справка", "Справка", ""},
    {&MainActions::actAbout, "actAbout", "О программе...", "О программе...", ""},
    {&MainActions::actSettings, "actSettings", "Настройки", "Настройки приложеня", ""},
    {&MainActions::actShowDetails, "actShowDetails", "Развернуть промтакты", "Развернуть промтакты", ""},
    {&MainActions::actCopyTable, "actCopyTable", "Копировать таблицу",
     "Копировать изображение текущей таблицы в буфер обмена", "Shift+Ctrl+Alt+C"},
    {&MainActions::actTimeLineCopy, "actTimeLineCopy", "Копировать временную диаграмму", "", "Shift+Ctrl+C"},
    {&MainActions::actReadJournal, "actReadJournal", "Прочитать журнал", "", "Ctrl+Alt+J"},
    {&MainActions::actExit, "actExit", "Выход", "Завершение работы и выход", "Alt+X"},
};

}  // namespace

MainActions MainActions::create(QWidget* owner) {
  // Value-initialised, so any field with no row in the table stays null rather than indeterminate.
  MainActions a{};
  for (const ActionSpec& s : kActions) {
    auto* action = new QAction(QString::fromUtf8(s.text), owner);
    action->setObjectName(QString::fromLatin1(s.name));
    const QString hint = QString::fromUtf8(s.hint);
    // An empty hint falls back to the action's text for the tooltip. For example,
    // actTimeLineCopy's tooltip is its caption, while its status tip stays empty.
    action->setToolTip(hint.isEmpty() ? action->text() : hint);
    action->setStatusTip(hint);
    if (*s.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(s.shortcut)));
    // Window context plus addAction on the owner let the shortcut fire anywhere in the owner's
    // window, even for an action shown in no toolbar or menu, such as actReadJournal.
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    a.*s.member = action;
  }
  return a;
}

}  // namespace zrx
