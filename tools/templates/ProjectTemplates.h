#pragma once
// The intersection templates shipped in the templates folder, each built through the
// project model. The generator writes them; the tests rebuild them and compare with the
// files checked in, and use the files as fixtures.

#include <functional>
#include <string>
#include <vector>

namespace zrx {

class TModelCatalogue;
class TProject;

struct TProjectTemplate {
  std::string FileName;  // inside the templates folder, with ".zrx"
  // Fills a freshly cleared project.
  std::function<void(TProject&, const TModelCatalogue&)> Build;
};

const std::vector<TProjectTemplate>& ProjectTemplates();

}  // namespace zrx
