#pragma once
// Project files opened by this program from the desktop: a desktop entry and MIME types,
// registered for the user with xdg-mime.

#include <QString>
#include <QStringList>

namespace zrx {

class ProcessRunner;

inline constexpr const char* kDesktopFileName = "ZRX_3.desktop";
inline constexpr const char* kMimeTypesFileName = "zrx-project-types.xml";

// MIME types of the two project kinds the program opens from the desktop (.zrx, .snv).
QStringList ProjectMimeTypes();

// "Exec" argument form of a path (desktop entry quoting).
QString QuoteExecArgument(const QString& path);
QString DesktopEntryText(const QString& programPath);

class FileAssociation {
 public:
  // `applicationsDir`: the user's applications folder, where the entry goes.
  FileAssociation(ProcessRunner& runner, QString programPath, QString applicationsDir, QString mimeXmlPath);

  // False when the desktop cannot be asked (no xdg-mime).
  bool canCheck();
  // Every project type opens with this program and the entry starts this very file.
  bool isComplete();
  // Returns an error text, empty on success.
  QString registerForUser();

  QString desktopFilePath() const;

 private:
  ProcessRunner& runner_;
  QString program_;
  QString applicationsDir_;
  QString mimeXml_;
};

}  // namespace zrx
