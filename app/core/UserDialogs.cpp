/*
 * Converts the QString to a standard string, completes it there, and converts it back.
 */
#include "app/core/UserDialogs.h"

#include "model/MessageText.h"

namespace zrx {

QString CompleteMessage(const QString& text) {
  return QString::fromStdString(CompleteMessage(std::string_view(text.toStdString())));
}

}  // namespace zrx
