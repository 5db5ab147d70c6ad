#pragma once
// "О программе": title, version, the maker's addresses.

#include <QDialog>

namespace zrx {

struct MakerLinks {
  QString web;
  QString updates;  // "?ver=<version>" is appended
  QString email;
  QString supportSubject;  // the version is appended
  QString telegram;
  QString makerLine;
};

const MakerLinks& DefaultMakerLinks();

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr, const MakerLinks& links = DefaultMakerLinks());
};

}  // namespace zrx
