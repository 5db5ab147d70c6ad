#include "app/core/ProcessRunner.h"

#include <QProcess>
#include <QStandardPaths>

namespace zrx {

ProcessResult QProcessRunner::run(const QString& program, const QStringList& arguments) {
  ProcessResult r;
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    r.errorText = QStringLiteral("Программа %1 не найдена").arg(program);
    return r;
  }
  QProcess p;
  p.start(program, arguments);
  r.started = p.waitForStarted(5000);
  if (!r.started || !p.waitForFinished(15000)) {
    r.errorText = p.errorString();
    p.kill();
    p.waitForFinished(1000);
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  if (r.exitCode != 0) r.errorText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return r;
}

}  // namespace zrx
