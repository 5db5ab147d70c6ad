// zrx trim: a raw dump of a controller's configuration memory to a configuration file.

#include <string>

#include "files/ImageFile.h"
#include "files/ImageTrim.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ToolFiles.h"

namespace zrx::tool {
namespace {

constexpr char kUsage[] =
    "Использование: zrx trim ДАМП ВЫХОД.z0\n"
    "Обрезает прочитанную память конфигурации (как её сохраняет `zrx device read`) по длине\n"
    "образа из его заголовка — с блоком расписания, если он есть, иначе с заполнителем 0xFF —\n"
    "и сохраняет файл конфигурации, как «Прочитать конфигурацию из устройства в файл…».\n"
    "Дамп без заголовка образа сохраняется целиком.\n";

// Returns kExitUsage unless given exactly a dump path and an output path; an unopenable dump
// throws from ReadWholeFile instead of returning a code.
int Run(const TArgs& args, TOutput& io) {
  if (args.size() != 2) {
    io.Err << kUsage;
    return kExitUsage;
  }
  const std::vector<uint8_t> dump = ReadWholeFile(args[0]);
  // An empty dump stops here, before any trimming or saving.
  if (dump.empty()) {
    io.Err << "zrx trim: файл «" << args[0] << "» пуст\n";
    return kExitFailure;
  }
  const TTrimmedImage image = TrimDeviceImage(dump);
  // The untrimmed dump size is passed to SaveImageFile along with the trimmed bytes.
  SaveImageFile(args[1], image.Bytes, dump.size());
  // The report goes to the error stream; for example, a 4096-byte dump trimmed to 1200 prints 1200
  // of 4096.
  io.Err << "Длина конфигурации: " << image.Bytes.size() << " из " << dump.size() << " байт"
         << (image.HeaderFound ? "" : " (заголовок образа не найден, сохранено целиком)")
         << (image.TrailerFound ? ", с блоком расписания" : "") << "\n";
  return kExitOk;
}

// Registers Run under the name trim, with its usage text.
const TRegistration reg{{"trim", "обрезать прочитанную память конфигурации и сохранить .z0", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
