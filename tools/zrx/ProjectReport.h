#pragma once
// What `zrx inspect PROJECT.zrx` prints: controllers with their outputs and bindings, the
// directions with outputs per slot, monitoring and both moment sets, the LED-light switches
// and the smart addresses.

#include <string>
#include <vector>

namespace zrx {
class TProject;
}

namespace zrx::tool {

std::vector<std::string> ProjectReport(const TProject& project);

}  // namespace zrx::tool
