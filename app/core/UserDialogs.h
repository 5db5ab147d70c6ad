#pragma once
// Every question, message and file dialog of the window goes through this interface, so tests
// can answer them and the rules around them stay testable.

#include <QString>

namespace zrx {

enum class MessageKind { Error, Warning, Information, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct FileRequest {
  QString title;
  QString filter;     // Qt form, ";;" between entries
  QString directory;  // starting folder
  QString fileName;   // suggested or current name, may carry a folder
  QString suffix;     // appended when the user types none
};

struct AssociationAnswer {
  bool yes = false;
  bool checkAtStart = true;
};

// A final full stop unless the text already ends with "!", "." or "?".
QString CompleteMessage(const QString& text);

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // Caption of every message box; follows the title rule.
  void setCaption(const QString& caption) { caption_ = caption; }
  const QString& caption() const { return caption_; }

  void error(const QString& text) { showMessage(MessageKind::Error, caption_, CompleteMessage(text)); }
  void warning(const QString& text) { showMessage(MessageKind::Warning, caption_, CompleteMessage(text)); }
  void information(const QString& text) {
    showMessage(MessageKind::Information, caption_, CompleteMessage(text));
  }
  bool askYesNo(const QString& text) {
    return showMessage(MessageKind::YesNo, caption_, CompleteMessage(text)) == Answer::Yes;
  }
  Answer askYesNoCancel(const QString& text) {
    return showMessage(MessageKind::YesNoCancel, caption_, CompleteMessage(text));
  }

  // Empty result: cancelled.
  virtual QString openFile(const FileRequest& request) = 0;
  // The result carries the suffix. Asks nothing about replacing a file: the caller asks about
  // the file it really writes, which may differ from the name typed.
  virtual QString saveFile(const FileRequest& request) = 0;
  virtual QString chooseFolder(const QString& title, const QString& start) = 0;
  virtual AssociationAnswer askAssociation(bool checkAtStart) = 0;

 protected:
  virtual Answer showMessage(MessageKind kind, const QString& caption, const QString& text) = 0;

 private:
  QString caption_;
};

}  // namespace zrx
