#pragma once
// Qt's own texts in Russian, and the look of the menus.

class QApplication;

namespace zrx {

// Standard buttons then read "Да", "Нет", "Отмена". Returns whether the translations loaded.
bool InstallTranslations(QApplication& app);

// Light grey menus, blue under the highlighted item, grey disabled and bold checked items.
void ApplyMenuLook(QApplication& app);

}  // namespace zrx
