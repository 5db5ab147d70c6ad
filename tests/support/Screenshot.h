#pragma once
// Pictures for a human look, taken only when ZRX_SCREENSHOT_DIR names a folder. On a real X
// display (xvfb-run with QT_QPA_PLATFORM=xcb) the whole screen is taken as the server shows
// it, popups and all; offscreen, only the widget's own painting is there to take.

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zrx::test {

inline QString ScreenshotDir() { return QString::fromLocal8Bit(qgetenv("ZRX_SCREENSHOT_DIR")); }

// Saves `name` into the folder; false when none is set or the picture could not be saved.
inline bool SaveScreenshot(QWidget& shown, const QString& name) {
  const QString dir = ScreenshotDir();
  if (dir.isEmpty()) return false;
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return shown.grab().save(dir + u'/' + name);
  // The server paints only after the window is exposed and the queued paints have run.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 3000 && !(shown.windowHandle() && shown.windowHandle()->isExposed()))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const qint64 exposed = waited.elapsed();
  while (waited.elapsed() < exposed + 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QScreen* screen = shown.screen() ? shown.screen() : QGuiApplication::primaryScreen();
  return screen && screen->grabWindow(0).save(dir + u'/' + name);
}

}  // namespace zrx::test
