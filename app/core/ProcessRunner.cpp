/*
 * Runs outside programs in three ways. run() blocks with fixed bounds for starting and finishing,
 * runWith() blocks while polling a cancel callback and a caller-given time bound, and start()
 * returns at once and reports later on the event loop. All three first look the program up with
 * QStandardPaths::findExecutable and, when it is not found, report NotFound without starting
 * anything. Finished() builds the shared result of a process that ended. In start(), a heap
 * QProcess, a single-shot timer owned by it and a shared flag make sure `done` runs at most once,
 * whichever of timeout, finish or failed start comes first.
 */
#include "app/core/ProcessRunner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace zrx {
namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kFinishTimeoutMs = 15000;

QString NotFound(const QString& program) { return QStringLiteral("Программа %1 не найдена").arg(program); }

ProcessResult Finished(QProcess& p) {
  ProcessResult r;
  r.started = true;
  // A crash gives −1, so it counts as a failure just as a nonzero exit does.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  // Standard error is read only for a failed or crashed run; a clean run leaves errorText empty.
  if (r.exitCode != 0) r.errorText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return r;
}

}  // namespace

void ProcessRunner::start(const QString& program, const QStringList& arguments, QObject* context,
                          ProcessDone done) {
  // Qt drops the call if `context` is destroyed before the zero timer fires, which is what keeps
  // `done` from running once the context is gone; run() then blocks inside the event loop.
  QTimer::singleShot(0, context, [this, program, arguments, done = std::move(done)] { done(run(program, arguments)); });
}

ProcessResult QProcessRunner::run(const QString& program, const QStringList& arguments) {
  ProcessResult r;
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    r.errorText = NotFound(program);
    return r;
  }
  QProcess p;
  p.start(program, arguments);
  r.started = p.waitForStarted(kStartTimeoutMs);
  // Either no start within 5 s or no finish within 15 s. errorText gets Qt's reason, exitCode
  // stays −1, and the process is killed with a short wait so it does not outlive the QProcess.
  if (!r.started || !p.waitForFinished(kFinishTimeoutMs)) {
    r.errorText = p.errorString();
    p.kill();
    p.waitForFinished(1000);
    return r;
  }
  return Finished(p);
}

ProcessResult QProcessRunner::runWith(const QString& program, const QStringList& arguments,
                                      const ProcessOptions& options) {
  ProcessResult r;
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    r.errorText = NotFound(program);
    return r;
  }
  QProcess p;
  if (!options.workingDirectory.isEmpty()) p.setWorkingDirectory(options.workingDirectory);
  p.start(program, arguments);
  // Unlike run(), nothing is killed here: the process never started.
  if (!p.waitForStarted(kStartTimeoutMs)) {
    r.errorText = p.errorString();
    return r;
  }
  QElapsedTimer clock;
  clock.start();
  // Short waits, so a cancel is heard within a tenth of a second.
  while (!p.waitForFinished(100)) {
    // waitForFinished() also returns false when nothing is running any more, so this break keeps
    // the loop from spinning; Finished() then reads the result.
    if (p.state() == QProcess::NotRunning) break;
    r.cancelled = options.cancelled && options.cancelled();
    // A cancel wins over the time bound. The clock starts after the start, so with timeoutMs 15000
    // the program is stopped between 15.0 and about 15.1 s of running.
    r.timedOut = !r.cancelled && clock.elapsed() >= options.timeoutMs;
    if (r.cancelled || r.timedOut) {
      // It did start; exitCode stays −1, and the output gathered so far is kept.
      r.started = true;
      r.output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
      r.errorText = r.cancelled ? QStringLiteral("%1 остановлена").arg(program)
                                : QStringLiteral("%1 не ответила вовремя").arg(program);
      p.kill();
      p.waitForFinished(1000);
      return r;
    }
  }
  return Finished(p);
}

void QProcessRunner::start(const QString& program, const QStringList& arguments, QObject* context,
                           ProcessDone done) {
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    ProcessResult r;
    r.errorText = NotFound(program);
    QTimer::singleShot(0, context, [r, done = std::move(done)] { done(r); });
    return;
  }
  // Not a child of the context: a child would be destroyed (and waited for, and heard from)
  // while the context is half gone. When the context goes, the process is silenced and killed.
  auto* p = new QProcess;
  // Copies of this lambda go into several connections, so the flag is shared through a shared_ptr.
  // Disconnecting stops later signals, such as finished() after a kill, from being heard, and
  // deleteLater() lets this run from inside one of p's own signals.
  auto finish = [p, done = std::move(done), reported = std::make_shared<bool>(false)](const ProcessResult& r) {
    if (*reported) return;
    *reported = true;
    p->disconnect();
    p->deleteLater();
    done(r);
  };
  // A child of p, so the timer is deleted with the process.
  auto* timer = new QTimer(p);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, p, [p, finish] {
    ProcessResult r;
    r.started = p->state() == QProcess::Running;
    r.errorText = QStringLiteral("%1 не ответила вовремя").arg(p->program());
    finish(r);  // first: the kill below must not report a crash instead
    p->kill();
    p->waitForFinished(1000);
  });
  // Once started, the timer is restarted with only the 15 s finish bound.
  QObject::connect(p, &QProcess::started, timer, [timer] { timer->start(kFinishTimeoutMs); });
  QObject::connect(p, &QProcess::finished, p, [p, finish] { finish(Finished(*p)); });
  QObject::connect(p, &QProcess::errorOccurred, p, [p, finish](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;  // other errors end in finished()
    ProcessResult r;
    r.errorText = p->errorString();
    finish(r);
  });
  // With p as the receiver, this connection goes away when p is deleted; disconnecting first means
  // finish never runs, so `done` is not called.
  QObject::connect(context, &QObject::destroyed, p, [p] {
    p->disconnect();
    p->kill();
    p->waitForFinished(1000);
    p->deleteLater();  // the context may go from inside one of the process's own signals
  });
  // 5000 + 15000 = 20000 ms covers the start as well, in case started() never comes and no error
  // is raised.
  timer->start(kStartTimeoutMs + kFinishTimeoutMs);
  p->start(program, arguments);
}

}  // namespace zrx
