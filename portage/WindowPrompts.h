#pragma once
// The file dialogs and message boxes of the journal windows, replaceable in tests.

#include <QString>
#include <functional>

class QWidget;

namespace zrx {

struct TWindowPrompts {
  // Empty: cancelled. `filter` is in Qt form; a name typed without a suffix gets `suffix`.
  std::function<QString(const QString& title, const QString& filter, const QString& suffix)> saveFile;
  std::function<QString(const QString& filter, const QString& suffix)> openFile;
  std::function<void(bool error, const QString& text)> report;

  // Real dialogs over `parent`; the save dialog asks before replacing a file.
  static TWindowPrompts For(QWidget* parent);
};

// Writes the bytes atomically; false when the file could not be written.
bool SaveBytes(const QString& path, const std::string& bytes);

}  // namespace zrx
