#pragma once
// Qt's own texts in Russian.

class QApplication;

namespace zrx {

// Standard buttons then read "Да", "Нет", "Отмена". Returns whether the translations loaded.
bool InstallTranslations(QApplication& app);

}  // namespace zrx
