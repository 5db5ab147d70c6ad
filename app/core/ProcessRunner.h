#pragma once
// Starting outside programs, always with an argument list and never through a shell.

#include <QString>
#include <QStringList>

namespace zrx {

struct ProcessResult {
  bool started = false;
  int exitCode = -1;
  QString output;  // standard output, trimmed
  QString errorText;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual ProcessResult run(const QString& program, const QStringList& arguments) = 0;
};

// Runs the program and waits for it a few seconds.
class QProcessRunner : public ProcessRunner {
 public:
  ProcessResult run(const QString& program, const QStringList& arguments) override;
};

}  // namespace zrx
