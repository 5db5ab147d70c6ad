#pragma once
// Texts shown in message boxes end with punctuation: a full stop is added unless the text
// already ends with "!", "." or "?".

#include <string>
#include <string_view>

namespace zrx {

std::string CompleteMessage(std::string_view text);

}  // namespace zrx
