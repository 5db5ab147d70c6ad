#pragma once
// Traffic-object projects (.zrx) in the window: the project file reader and writer, with the
// questions and notes the reader has for the user.

#include "app/core/ProjectFormats.h"

namespace zrx {

class TModelCatalogue;
class UserDialogs;
struct AppSettings;

class ZrxProjectFormat : public ProjectFormat {
 public:
  // All three outlive the format.
  ZrxProjectFormat(const TModelCatalogue* catalogue, const AppSettings& settings, UserDialogs& dialogs);

  QString load(const QByteArray& bytes, FileKind kind, ProjectSession& session) override;
  QByteArray save(ProjectSession& session, QString& error) override;

 private:
  const TModelCatalogue* catalogue_;
  const AppSettings& settings_;
  UserDialogs& dialogs_;
};

}  // namespace zrx
