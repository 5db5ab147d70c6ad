#pragma once
// Project files opened by this program from the desktop: a desktop entry and MIME types,
// registered for the user with xdg-mime.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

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
  // `applicationsDir`: the user's applications folder, where the entry goes. `systemApplicationsDirs`:
  // where an installed package puts its entry, which serves as well when it starts this very program.
  FileAssociation(ProcessRunner& runner, QString programPath, QString applicationsDir, QString mimeXmlPath,
                  QStringList systemApplicationsDirs = {});

  enum class State {
    Unknown,     // the desktop cannot be asked (no xdg-mime)
    Complete,    // every project type opens with this program and the entry starts this very file
    Incomplete,
  };
  // Asks the desktop without waiting for it (xdg-mime may take seconds to answer, or hang);
  // `done` runs on the event loop, never once `context` is gone. Needs only the runner to
  // live that long, not this object.
  void checkLater(QObject* context, std::function<void(State)> done) const;
  // Returns an error text, empty on success. Waits for xdg-mime: the user asked for it.
  QString registerForUser() const;

  QString desktopFilePath() const;
  bool desktopEntryIsCurrent() const;

 private:
  ProcessRunner& runner_;
  QString program_;
  QString applicationsDir_;
  QString mimeXml_;
  QStringList systemApplicationsDirs_;
};

// The program an entry's "Exec" line starts, as a real path ("" when it names none that exists).
QString DesktopEntryProgram(const QString& entryText);

}  // namespace zrx
