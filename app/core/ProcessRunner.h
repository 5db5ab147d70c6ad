#pragma once
// Starting outside programs, always with an argument list and never through a shell.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace zrx {

struct ProcessResult {
  bool started = false;
  int exitCode = -1;
  QString output;  // standard output, trimmed
  QString errorText;
  bool timedOut = false;   // stopped at the time bound
  bool cancelled = false;  // stopped because the user asked
};

struct ProcessOptions {
  QString workingDirectory;  // empty: the caller's
  int timeoutMs = 15000;     // once started
  std::function<bool()> cancelled;  // asked while waiting; true stops the program
};

using ProcessDone = std::function<void(const ProcessResult&)>;

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Waits for the program; for work the user has just asked for.
  virtual ProcessResult run(const QString& program, const QStringList& arguments) = 0;
  // Waits like run(), but in a working folder, at most the time bound, and stops the program when
  // cancelled. Fakes that do not care about the options get run().
  virtual ProcessResult runWith(const QString& program, const QStringList& arguments, const ProcessOptions& options) {
    (void)options;
    return run(program, arguments);
  }
  // Returns at once; `done` runs later on the event loop, and never once `context` is gone.
  // By default the program is run (and waited for) from the event loop.
  virtual void start(const QString& program, const QStringList& arguments, QObject* context, ProcessDone done);
};

// Runs the program and waits for it a few seconds; started programs are not waited for.
class QProcessRunner : public ProcessRunner {
 public:
  ProcessResult run(const QString& program, const QStringList& arguments) override;
  ProcessResult runWith(const QString& program, const QStringList& arguments, const ProcessOptions& options) override;
  void start(const QString& program, const QStringList& arguments, QObject* context, ProcessDone done) override;
};

}  // namespace zrx
