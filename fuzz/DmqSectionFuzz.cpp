// The DMQ section reader on arbitrary file bytes: the first byte picks the model, the
// section starts at the second. It must return a text, never crash or read outside.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/DmqSection.h"
#include "model/Controller.h"
#include "model/ZRXModel.h"

namespace {

const zrx::TZRXModel& Model() {
  static const zrx::TZRXModel model = [] {
    zrx::TZRXModel m;
    m.Family = 9;
    for (int i = 0; i < 16; ++i) {
      zrx::TZRXModelOutput out;
      out.Index = i;
      m.Outputs.push_back(out);
    }
    return m;
  }();
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int ids[] = {10, 15, 16, 3};
  const int id = ids[data[0] % 4];
  zrx::TController controller(Model());
  zrx::TDMQSettings settings;
  std::vector<std::string> warnings;
  zrx::ByteReader r(std::span<const uint8_t>(data, size));
  r.Seek(1);
  zrx::ReadDmqSection(r, settings, id, controller, &warnings);
  return 0;
}
