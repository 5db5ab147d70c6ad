#include "model/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace zrx {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  const std::string anonymous = "(anonymous namespace)::";
  for (auto pos = name.find(anonymous); pos != std::string::npos; pos = name.find(anonymous, pos))
    name.erase(pos, anonymous.size());
  // Class names are shown without namespaces (ours or any other), as in "TTrend".
  std::string out;
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      // Drop the qualifier just written at this template depth.
      size_t cut = out.size();
      int d = 0;
      while (cut > 0) {
        const char p = out[cut - 1];
        if (p == '>') ++d;
        if (p == '<') {
          if (d == 0) break;
          --d;
        }
        if (d == 0 && (p == ',' || p == ' ')) break;
        --cut;
      }
      out.erase(cut);
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

std::string TObject::ClassName() const { return TypeName(typeid(*this)); }

}  // namespace zrx
