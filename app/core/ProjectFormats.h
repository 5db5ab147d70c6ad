#pragma once
// The readers and writers the window opens and saves projects with, one per file kind and
// device kind. A kind without one is reported as not supported yet; nothing pretends to load
// or save it.

#include "app/core/DeviceKind.h"
#include "app/core/FileKind.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <map>
#include <memory>

namespace zrx {

class ProjectSession;

class ProjectFormat {
 public:
  virtual ~ProjectFormat() = default;
  // Fills the session's (freshly reset) project from the file's bytes. Returns the reason when
  // the file cannot be read, empty on success.
  virtual QString load(const QByteArray& bytes, FileKind kind, ProjectSession& session) = 0;
  // The whole file, or the reason it cannot be written in `error`.
  virtual QByteArray save(ProjectSession& session, QString& error) = 0;
};

class ProjectFormats {
 public:
  void add(std::shared_ptr<ProjectFormat> format, std::initializer_list<FileKind> reads,
           std::initializer_list<TDeviceKind> writes);

  ProjectFormat* reader(FileKind kind) const;
  ProjectFormat* writer(TDeviceKind kind) const;

 private:
  std::map<FileKind, std::shared_ptr<ProjectFormat>> readers_;
  std::map<TDeviceKind, std::shared_ptr<ProjectFormat>> writers_;
};

inline constexpr const char* kNotSupportedYet = "Этот тип файлов пока не поддерживается.";

}  // namespace zrx
