/*
 * Installs an application-wide proxy style that changes only tooltip timing, then appends menu
 * rules to whatever style sheet the application already has.
 */
#include "app/ui/AppLook.h"

#include <QApplication>
#include <QProxyStyle>

namespace zrx {
namespace {

class HintTiming : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Tooltips appear 400 ms after the pointer rests and hide after 5000 ms; every other hint
    // still comes from the base style.
    if (hint == SH_ToolTip_WakeUpDelay) return 400;
    if (hint == SH_ToolTip_FallAsleepDelay) return 5000;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void ApplyLook(QApplication& app) {
  // QApplication takes ownership of the style passed to setStyle.
  app.setStyle(new HintTiming);
  // Appending rather than replacing keeps any rules set earlier.
  app.setStyleSheet(app.styleSheet() + QStringLiteral(
                                           "QMenu { background: #F0F0F0; border: 1px solid #A0A0A0; }"
                                           "QMenu::item { padding: 4px 24px 4px 20px; color: black; }"
                                           "QMenu::item:selected:enabled { background: #3078D8; color: white; }"
                                           "QMenu::item:disabled { color: #909090; }"
                                           "QMenu::item:checked { font-weight: bold; }"
                                           "QMenu::separator { height: 1px; background: #B0B0B0; margin: 3px 6px; }"));
}

}  // namespace zrx
