#include "app/core/UserDialogs.h"

namespace zrx {

QString CompleteMessage(const QString& text) {
  if (text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')))
    return text;
  return text + QLatin1Char('.');
}

}  // namespace zrx
