// zrx inspect: the structure of a controller configuration image and everything wrong with it,
// or, for a project file, its controllers, directions and what hangs on them.

#include <algorithm>
#include <string>

#include "files/ImageFile.h"
#include "files/ImageAudit.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"
#include "tools/zrx/ProjectReport.h"

namespace zrx::tool {
namespace {

// Reports on the one file named on the command line. A .zrx project is opened and described
// through ProjectReport; anything else is read as a controller configuration image. For an image,
// DecodeImageBytes tells whether the file is the rotated or the plain form. AuditImage then
// produces both the structure lines, printed to stdout, and the problems, printed to stderr with a
// count on stdout. Exit 0 means the project opened or the audit found nothing; undecodable bytes
// or any problem give 1.
constexpr char kUsage[] =
    "Использование: zrx inspect ФАЙЛ\n"
    "Разбирает конфигурацию контроллера — файл .z0/.z1/.z2 (образ, повёрнутый на 1024 байта)\n"
    "или простой образ — и выводит её устройство: поля заголовка, каждую запись цепочки\n"
    "(смещение, вид, номер фазы, маски каналов, длительность, переходы), таблицы планов и\n"
    "необязательные таблицы.\n\n"
    "Проверяются все контрольные суммы, все переходы (внутри образа или 0xFFFF) и то, что\n"
    "цепочка от стартовой записи достигает каждой записи фазы. Найденные ошибки выводятся\n"
    "в stderr; код выхода тогда 1.\n\n"
    "Для проекта .zrx выводит контроллеры с выходами и их привязкой, направления (выходы по\n"
    "сигналам, контроль ламп, оба набора промтактов), настройки светильников и адреса умных\n"
    "светофоров.\n";

// Works on its own lowercased copy, so "PLAN.ZRX" counts as a project too; only the extension
// decides.
bool IsProjectPath(std::string path) {
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return path.ends_with(".zrx");
}

int InspectProject(const std::string& path, TOutput& io) {
  const TOpenedProject opened = OpenProject("inspect", path, io);
  // Nothing more is printed here when the project cannot be opened.
  if (!opened.Project) return kExitFailure;
  io.Out << "Проект " << path << "\n";
  for (const std::string& line : ProjectReport(*opened.Project)) io.Out << line << "\n";
  return kExitOk;
}

int Run(const TArgs& args, TOutput& io) {
  // Exactly one argument, and it must not look like an option.
  if (args.size() != 1 || args[0].starts_with("-")) {
    io.Err << kUsage;
    return kExitUsage;
  }
  // Every path without the .zrx extension is treated as an image.
  if (IsProjectPath(args[0])) return InspectProject(args[0], io);
  const std::vector<uint8_t> bytes = ReadImageFile(args[0]);
  TDecodedImage decoded;
  if (const std::string error = DecodeImageBytes(bytes, decoded); !error.empty()) {
    io.Err << "zrx inspect: " << args[0] << ": " << error << "\n";
    return kExitFailure;
  }
  io.Out << "Файл " << args[0] << ": " << bytes.size() << " байт, "
         << (decoded.Rotated ? "образ повёрнут на 1024 байта" : "простой образ") << "\n";
  const TImageAudit audit = AuditImage(decoded.Image);
  for (const auto& line : audit.Lines) io.Out << line << "\n";
  // The structure lines are printed before the verdict whether or not there are problems.
  if (audit.Ok()) {
    io.Out << "Проверка: ошибок нет\n";
    return kExitOk;
  }
  for (const auto& problem : audit.Problems) io.Err << "ошибка: " << problem << "\n";
  // The count goes to stdout while the problems themselves went to stderr.
  io.Out << "Проверка: ошибок " << audit.Problems.size() << "\n";
  return kExitFailure;
}

const TRegistration reg{{"inspect", "разбор и проверка образа конфигурации контроллера (.z0) или проекта (.zrx)", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
