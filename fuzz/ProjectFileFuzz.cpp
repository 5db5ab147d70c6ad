// The project reader on arbitrary bytes: it must return an error text or a project, never
// crash or hang. A project it accepts must also survive being written and read again, with
// the second file equal to the first.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/Checksums.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"

namespace {

const zrx::TModelCatalogue& Catalogue() {
  static const zrx::TModelCatalogue catalogue = [] {
    std::vector<std::string> errors;
    const char* bin = std::getenv("ZRX_BIN_DIR");
    const std::string folder = bin && *bin ? std::string(bin) + "/" : zrx::AppFolder() + "../bin/";
    return zrx::LoadModelCatalogue(folder, errors);
  }();
  return catalogue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Most mutations break the checksum; the input's own trailer is replaced by a correct one
  // so that the reader behind the check gets the bytes.
  std::vector<uint8_t> file(data, data + size - 2);
  const uint16_t crc = zrx::Crc16(file);
  file.push_back(static_cast<uint8_t>(crc));
  file.push_back(static_cast<uint8_t>(crc >> 8));

  zrx::TProjectLoadContext context;
  context.Catalogue = &Catalogue();
  context.NoAskAboutFix = (data[size - 1] & 1) != 0;
  zrx::TProject project;
  if (!zrx::LoadProject(project, file, context).empty()) return 0;

  std::vector<uint8_t> first;
  try {
    first = zrx::BuildProjectFile(project);
  } catch (const zrx::EProjectSaveError&) {
    return 0;  // a project the format cannot hold is refused, which is fine
  }
  zrx::TProject again;
  context.NoAskAboutFix = false;
  if (!zrx::LoadProject(again, first, context).empty()) std::abort();
  if (zrx::BuildProjectFile(again) != first) std::abort();
  return 0;
}
