// zrx passport: the passport of a traffic object, made without the program's window.

#include <fstream>
#include <string>

#include "app/passport/CreationTime.h"
#include "app/passport/GeneralJs.h"
#include "app/passport/PassportData.h"
#include "model/Paths.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

constexpr char kUsage[] =
    "Использование: zrx passport ПРОЕКТ.zrx --js ФАЙЛ\n"
    "  --js ФАЙЛ   пишет данные паспорта General.js (Windows-1251), как их читают страницы\n"
    "              шаблона. SOURCE_DATE_EPOCH задает дату создания (UTC).\n"
    "Код выхода 1, если проект не открылся или файл не записан.\n";

int Run(const TArgs& args, TOutput& io) {
  std::string path, js;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--js" && i + 1 < args.size()) {
      js = args[++i];
    } else if (!a.starts_with("-") && path.empty()) {
      path = a;
    } else {
      io.Err << "zrx passport: неверный параметр «" << a << "». Справка: zrx passport --help\n";
      return kExitUsage;
    }
  }
  if (path.empty() || js.empty()) {
    io.Err << kUsage;
    return kExitUsage;
  }
  const TOpenedProject opened = OpenProject("passport", path, io);
  if (!opened.Project) return kExitFailure;
  const TPassportContext context{opened.Catalogue.get(), ProgramVersionText(), PassportCreationTime()};
  const std::string bytes = WriteGeneralJs(BuildPassportData(*opened.Project, context));
  std::ofstream file(js, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    io.Err << "zrx passport: не удалось записать «" << js << "»\n";
    return kExitFailure;
  }
  return kExitOk;
}

const TRegistration kPassport{{"passport", "паспорт светофорного объекта: данные General.js", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
