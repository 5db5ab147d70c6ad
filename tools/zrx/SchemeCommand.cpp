// zrx scheme: the intersection scheme of a project, field by field or as pictures. Drawing
// runs Qt on the offscreen platform, so no display is needed.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "model/Phase.h"
#include "scheme/render/GifWriter.h"
#include "scheme/render/SchemePictures.h"

#include "model/Cp1251.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

// Implements the scheme command's three exclusive modes, chosen by Run. --list prints the stored
// scheme fields through List and Describe, -o draws one picture through Render, and --pictures
// writes the passport pictures through Pictures. The drawing modes first call StartQt and keep the
// returned application alive until they return, because the renderers paint with Qt. Every mode
// opens the project through OpenProject first, so a project that fails to load returns
// kExitFailure before anything is drawn.
constexpr char kUsage[] =
    "Использование: zrx scheme ПРОЕКТ.zrx --list\n"
    "               zrx scheme ПРОЕКТ.zrx -o ФАЙЛ.png|.svg|.gif [--phase N] [--size ПИКСЕЛИ]\n"
    "               zrx scheme ПРОЕКТ.zrx --pictures ПАПКА\n"
    "  --list       выводит каждое хранимое поле схемы: план перекрестка (вид и размер) и\n"
    "               объекты по направлениям в порядке дерева, затем порядок рисования;\n"
    "  -o ФАЙЛ      рисует схему (с --phase — вид фазы N) размером --size (по умолчанию 198);\n"
    "  --pictures   пишет в папку рисунки паспорта: Scheme.gif и Phase_%d.gif каждой фазы.\n"
    "Код выхода 1, если проект не открылся (в том числе при повреждённом блоке схемы) или\n"
    "рисунок не записан.\n";

// Maps each background kind to the word List prints; the final «?» covers only values outside the
// listed enumerators.
const char* KindName(TSchemeBackgroundKind kind) {
  switch (kind) {
    case TSchemeBackgroundKind::None: return "нет";
    case TSchemeBackgroundKind::Emf: return "EMF";
    case TSchemeBackgroundKind::Wmf: return "WMF";
    case TSchemeBackgroundKind::Gif: return "GIF";
    case TSchemeBackgroundKind::Bmp: return "BMP";
    case TSchemeBackgroundKind::Jpeg: return "JPEG";
    case TSchemeBackgroundKind::Png: return "PNG";
    case TSchemeBackgroundKind::Unknown: return "не распознан";
  }
  return "?";
}

// Chooses the description by the object's dynamic type, trying arrow, then label, then image; any
// other type yields «?».
std::string Describe(const TqzSchemeObject& object) {
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(&object)) {
    const TqzArrowPoints& pts = arrow->Points;
    std::string text = StrFormat("траектория: флаги 0x%02X, точек %d, стрелки 0x%02X", arrow->Flags, pts.Count(),
                                 pts.HeadFlags);
    for (int i = 0; i < pts.Count(); ++i) {
      const TqzArrowPoint& p = pts.Points[static_cast<size_t>(i)];
      text += StrFormat("\n      точка %d: X %d, Y %d, R %d", i + 1, p.X, p.Y, p.R);
    }
    return text;
  }
  // The label text is passed through Cp1251ToUtf8 before it is printed.
  if (const auto* label = dynamic_cast<const TqzTrendLabel*>(&object))
    return StrFormat("ярлычок: X %d, Y %d, текст «%s»", label->Left, label->Top, Cp1251ToUtf8(label->Text).c_str());
  if (const auto* image = dynamic_cast<const TqzImage*>(&object))
    return StrFormat("значок: (%d, %d)–(%d, %d), пиктограмма %d, адрес %d, угол %g", image->Left, image->Top,
                     image->Right, image->Bottom, image->Picture, image->Address, static_cast<double>(image->Angle));
  return "?";
}

void List(const TProject& project, std::ostream& out) {
  const TScheme& scheme = project.Scheme();
  out << "План перекрестка: " << KindName(scheme.Background().Kind);
  // The byte count is printed only when a background is stored.
  if (!scheme.Background().Empty()) out << ", " << scheme.Background().Bytes.size() << " байт";
  out << "\nОбъектов: " << scheme.TotalCount() << ", групп: " << scheme.GroupCount() << "\n";
  for (int g = 0; g < scheme.GroupCount(); ++g) {
    out << "Группа " << g << " «" << project.TrendName(*scheme.GroupTrend(g)) << "»: объектов " << scheme.ObjectCount(g)
        << "\n";
    for (int i = 0; i < scheme.ObjectCount(g); ++i) out << "  #" << i + 1 << " " << Describe(*scheme.Object(g, i)) << "\n";
  }
  // The drawing order is printed only when there are objects. Each appears as group#position with
  // a 1-based position, matching the numbering of the group lines above.
  if (!scheme.HasObjects()) return;
  out << "Порядок рисования:";
  for (const TqzSchemeObject* object : scheme.DrawingOrder())
    out << " " << scheme.GroupOf(object) << "#" << scheme.IndexInGroup(object) + 1;
  out << "\n";
}

// Qt for drawing, on the offscreen platform whatever the environment says.
std::unique_ptr<QGuiApplication> StartQt() {
  // If a Qt application already exists it is reused and nullptr is returned, so the caller's
  // pointer owns and destroys nothing.
  if (QGuiApplication::instance()) return nullptr;
  // The platform variable is overwritten before the application is built, because Qt reads it
  // during construction.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt requires argc and argv to outlive the application object, hence the statics.
  static int argc = 1;
  static char name[] = "zrx";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // Case-sensitive suffix test; a name shorter than the suffix never matches.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int Render(const TProject& project, const std::string& out, int phaseNumber, int size, TOutput& io) {
  const TPhase* phase = nullptr;
  // Phase number 0 means the whole scheme. A number the project lacks fails here, before Qt is
  // started.
  if (phaseNumber > 0 && !(phase = project.Phases().PhaseByNumber(phaseNumber))) {
    io.Err << "zrx scheme: в проекте нет фазы " << phaseNumber << "\n";
    return kExitFailure;
  }
  const auto qt = StartQt();
  bool ok = false;
  if (EndsWith(out, ".svg")) {
    QFile file(QString::fromStdString(out));
    ok = file.open(QIODevice::WriteOnly) && file.write(scheme::RenderSchemeSvg(project, phase, size)) > 0;
  } else if (EndsWith(out, ".gif")) {
    ok = scheme::WriteGif(scheme::RenderScheme(project, phase, size), out);
  } else {
    // Any other extension, including an upper-case «.PNG», is saved as PNG.
    ok = scheme::RenderScheme(project, phase, size).save(QString::fromStdString(out), "PNG");
  }
  if (!ok) io.Err << "zrx scheme: не удалось записать «" << out << "»\n";
  return ok ? kExitOk : kExitFailure;
}

int Pictures(const TProject& project, const std::string& folder, TOutput& io) {
  const auto qt = StartQt();
  std::error_code ec;
  // The error_code overload keeps create_directories from throwing; success is judged only by the
  // picture writes.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  bool ok = scheme::WriteSchemePicture(project, (dir / "Scheme.gif").string());
  // Phase numbers 0 to 31 are probed, and only existing phases get a Phase_N.gif. ok stands to the
  // right of &&, so every picture is still attempted after one fails.
  for (int number = 0; number < 32; ++number)
    if (project.Phases().PhaseByNumber(number))
      ok = scheme::WritePhasePicture(project, number, (dir / StrFormat("Phase_%d.gif", number)).string()) && ok;
  if (!ok) io.Err << "zrx scheme: не все рисунки записаны в «" << folder << "»\n";
  return ok ? kExitOk : kExitFailure;
}

int Run(const TArgs& args, TOutput& io) {
  std::string path, out, pictures;
  bool list = false;
  int phase = 0, size = 198;
  // Accepts only a whole decimal number within low..high, and leaves value untouched on failure.
  // For example, «--phase 40» fails here, falls through to the last branch of the loop and is
  // reported as «--phase».
  const auto number = [](const std::string& text, int& value, int low, int high) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--list") {
      list = true;
    } else if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--pictures" && hasValue) {
      pictures = args[++i];
    } else if (a == "--phase" && hasValue && number(args[i + 1], phase, 1, 31)) {
      ++i;
    } else if (a == "--size" && hasValue && number(args[i + 1], size, 16, 4096)) {
      ++i;
    } else if (!a.starts_with("-") && path.empty()) {
      path = a;
    } else {
      io.Err << "zrx scheme: неверный параметр «" << a << "». Справка: zrx scheme --help\n";
      return kExitUsage;
    }
  }
  // The flags add as 0 or 1, so the sum counts the chosen modes, and it must be exactly one.
  if (path.empty() || (list + !out.empty() + !pictures.empty()) != 1) {
    io.Err << kUsage;
    return kExitUsage;
  }
  const TOpenedProject opened = OpenProject("scheme", path, io);
  if (!opened.Project) return kExitFailure;
  if (list) {
    List(*opened.Project, io.Out);
    return kExitOk;
  }
  if (!out.empty()) return Render(*opened.Project, out, phase, size, io);
  return Pictures(*opened.Project, pictures, io);
}

const TRegistration kScheme{{"scheme", "схема перекрестка: поля объектов и плана, рисунки схемы и фаз", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
