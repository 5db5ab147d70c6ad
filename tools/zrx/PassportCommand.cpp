// zrx passport: the passport of a traffic object, made without the program's window.

#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/passport/CreationTime.h"
#include "app/passport/GeneralJs.h"
#include "app/passport/PassportChm.h"
#include "app/passport/PassportData.h"
#include "app/passport/PassportPictures.h"
#include "app/core/ProcessRunner.h"
#include "model/Paths.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

// Builds the passport of a project without the program window: the General.js data bytes and, with
// -o, a compiled .chm help file. Run parses the options, opens the project, and builds the
// passport data once, encoding it with WriteGeneralJs. Those bytes are written to the --js file
// and are also handed to the CHM job. Only the .chm path starts a Qt application, on the offscreen
// platform, for the pictures. MakePassportChm then does the work, calling back into
// WritePassportPictures and running the compiler through the process runner.
constexpr char kUsage[] =
    "Использование: zrx passport ПРОЕКТ.zrx [-o ФАЙЛ.chm] [--template ПАПКА] [--js ФАЙЛ]\n"
    "                                       [--keep-work ПАПКА]\n"
    "  -o ФАЙЛ.chm     собирает паспорт (справочный файл) компилятором chmcmd из шаблона;\n"
    "                  прежний файл заменяется только удачным результатом;\n"
    "  --template      папка шаблона (по умолчанию HtmlHelp.template рядом с программой\n"
    "                  или в ../share/zrx);\n"
    "  --js ФАЙЛ       пишет данные паспорта General.js (Windows-1251), как их читают\n"
    "                  страницы шаблона;\n"
    "  --keep-work     копирует рабочую папку компиляции сюда, для разбора.\n"
    "SOURCE_DATE_EPOCH задает дату создания (UTC). Код выхода 1 при ошибке (текст на stderr).\n";

// Case-sensitive, so "out.CHM" does not end with ".chm" and is refused below.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Qt for drawing the pictures, on the offscreen platform whatever the environment says.
std::unique_ptr<QGuiApplication> StartQt() {
  // An existing application is reused and nullptr is returned, so the caller never owns or
  // destroys it.
  if (QGuiApplication::instance()) return nullptr;
  // Overwrites any platform set in the environment, so the pictures can be drawn on a machine
  // without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Static because QGuiApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "zrx";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int Run(const TArgs& args, TOutput& io) {
  std::string path, js, out, templ, keepWork;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--js" && hasValue) {
      js = args[++i];
    } else if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--template" && hasValue) {
      templ = args[++i];
    } else if (a == "--keep-work" && hasValue) {
      keepWork = args[++i];
    } else if (!a.starts_with("-") && path.empty()) {
      path = a;
    } else {
      io.Err << "zrx passport: неверный параметр «" << a << "». Справка: zrx passport --help\n";
      return kExitUsage;
    }
  }
  // At least one of --js or -o must be requested.
  if (path.empty() || (js.empty() && out.empty())) {
    io.Err << kUsage;
    return kExitUsage;
  }
  if (!out.empty() && !EndsWith(out, ".chm")) {
    io.Err << "zrx passport: пока собирается только паспорт .chm («" << out << "»)\n";
    return kExitUsage;
  }
  const TOpenedProject opened = OpenProject("passport", path, io);
  if (!opened.Project) return kExitFailure;
  // The creation time comes from PassportCreationTime, which the usage text ties to
  // SOURCE_DATE_EPOCH.
  const TPassportContext context{opened.Catalogue.get(), ProgramVersionText(), PassportCreationTime()};
  const std::string bytes = WriteGeneralJs(BuildPassportData(*opened.Project, context));
  if (!js.empty()) {
    // Binary mode, so the bytes reach the file exactly as encoded, line ends included.
    std::ofstream file(js, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close so that a failed flush is caught as well as a failed open or write.
    if (!file) {
      io.Err << "zrx passport: не удалось записать «" << js << "»\n";
      return kExitFailure;
    }
  }
  if (out.empty()) return kExitOk;

  // Held until Run returns, so the application lives through MakePassportChm; with --js alone Qt
  // is never started.
  const auto qt = StartQt();
  QProcessRunner runner;
  TChmJob job;
  job.TemplateFolder = templ.empty() ? FindPassportTemplate(AppFolder()) : templ;
  job.Target = out;
  job.Title = opened.Project->ProjectName();
  job.GeneralJs = bytes;
  // Called back from MakePassportChm with its work folder; it captures opened by reference, and
  // opened lives until Run returns.
  job.WritePictures = [&](const std::string& folder, std::vector<std::string>& names) {
    return WritePassportPictures(*opened.Project, folder, names);
  };
  job.Runner = &runner;
  job.KeepWork = keepWork;
  // An empty error string means the .chm was made.
  const std::string error = MakePassportChm(job);
  if (!error.empty()) {
    io.Err << "zrx passport: " << PassportErrorPrefix << error << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

const TRegistration kPassport{{"passport", "паспорт светофорного объекта: справочный файл .chm и данные General.js", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
