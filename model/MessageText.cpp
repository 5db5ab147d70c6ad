#include "model/MessageText.h"

namespace zrx {

std::string CompleteMessage(std::string_view text) {
  std::string out(text);
  // An empty text stays empty rather than becoming a lone full stop.
  if (!out.empty() && out.back() != '!' && out.back() != '.' && out.back() != '?') out += '.';
  return out;
}

}  // namespace zrx
