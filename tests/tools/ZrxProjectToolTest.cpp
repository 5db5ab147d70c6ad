// `zrx check` and `zrx convert` run as processes, as a service engineer or a script would.

#include <gtest/gtest.h>

#include "files/ProjectFile.h"
#include "model/Checksums.h"
#include "tests/cml/CmlTestSupport.h"
#include "tests/files/ProjectFixtureWriter.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::ReadAll;
using test::RunProgram;
using test::TTempFolder;

std::string Tool() { return BinFolder() + "zrx"; }
std::string Template(const std::string& name) {
  return std::string(std::getenv("ZRX_TEMPLATES_DIR")) + "/" + name;
}

// Writes the bytes as they are, in binary mode, so no line-end translation alters them.
void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// An old (version 5) project of a board whose outputs were renumbered since.
std::vector<uint8_t> OldProject() {
  // The project is version 5 with a 101-byte header. Its single direction has three slots and one
  // trend, and it has one main phase, cycle, day plan, week plan and year entry, which is enough
  // for convert to run.
  fixture::Project f;
  f.Version = 5;
  f.HeaderSize = 101;
  f.Name = "Old";
  f.Controllers = {{3, 1}};
  fixture::Direction d{0};
  d.Slots[0] = {0, 0}, d.Slots[1] = {0, 1}, d.Slots[2] = {0, 2};
  d.Trends = {fixture::Trend{}};
  f.Directions = {d};
  f.Main = {fixture::Phase{5, 0, {{0, 0}}}};
  f.Cycles = {{"C", {20}}};
  f.DayPlans = {{"D", {{0.0, 0}}}};
  f.WeekPlans = {{"W", {{0, 0}}}};
  f.YearPlan = {{36526, 0}};
  return fixture::Write(f);
}

TEST(ZrxCheck, SummarisesEveryFileAndFailsOnAnyBadOne) {
  // A good template is mixed with a copy that has one byte flipped, a three-byte file of noise,
  // and a name that has no file.
  TTempFolder dir;
  auto bad = ReadAll(Template("Двухфазный перекресток.zrx"));
  // Flipping the low bit of byte 400 leaves the size unchanged, and the expected message for this
  // file is the checksum error.
  bad[400] ^= 1;
  Write(dir.Path() + "bad.zrx", std::vector<uint8_t>(bad.begin(), bad.end()));
  Write(dir.Path() + "noise.bin", {1, 2, 3});

  const auto ok = RunProgram(Tool(), {"check", Template("Двухфазный перекресток.zrx")}, dir.Path());
  EXPECT_EQ(ok.ExitCode, 0) << ok.Err;
  // The summary line is matched in full, so a change in any count of the template shows up here.
  EXPECT_NE(ok.Out.find(": проект светофорного объекта, версия 15, «Перекресток: две фазы, четыре подхода», "
                        "контроллеров 1, направлений 8, фаз 2, циклов 2, датчиков 0, объектов схемы 19\n"),
            std::string::npos)
      << ok.Out;

  const auto mixed = RunProgram(
      Tool(), {"check", Template("Каскад из двух контроллеров.zrx"), "bad.zrx", "noise.bin", "missing.zrx"}, dir.Path());
  // The exit code is 1 because at least one file is bad. Even so, each good file is still
  // summarised and each bad file gets its own error line.
  EXPECT_EQ(mixed.ExitCode, 1);
  EXPECT_NE(mixed.Out.find("контроллеров 2"), std::string::npos) << mixed.Out;
  EXPECT_NE(mixed.Out.find("bad.zrx: ошибка: Данные повреждены - check sum error at [file].\n"), std::string::npos)
      << mixed.Out;
  EXPECT_NE(mixed.Out.find("noise.bin: ошибка: неизвестный вид файла\n"), std::string::npos) << mixed.Out;
  EXPECT_NE(mixed.Out.find("missing.zrx: ошибка: Не удалось открыть файл"), std::string::npos) << mixed.Out;
}

TEST(ZrxConvert, WritesTheCurrentVersionAndAsksAboutOldOutputTables) {
  TTempFolder dir;
  Write(dir.Path() + "old.zrx", OldProject());

  // Without --fix-outputs or --keep-outputs, the conversion stops with exit 1, names the option
  // and writes nothing.
  const auto undecided = RunProgram(Tool(), {"convert", "old.zrx", "new"}, dir.Path());
  EXPECT_EQ(undecided.ExitCode, 1);
  EXPECT_NE(undecided.Err.find("--fix-outputs"), std::string::npos) << undecided.Err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "new.zrx"));

  const auto fixed = RunProgram(Tool(), {"convert", "--fix-outputs", "old.zrx", "new"}, dir.Path());
  ASSERT_EQ(fixed.ExitCode, 0) << fixed.Err;
  // An output name given without an extension gets .zrx.
  EXPECT_EQ(fixed.Out, "old.zrx (версия 5) -> new.zrx (версия 15)\n");
  const std::string converted = ReadAll(dir.Path() + "new.zrx");
  // This guards the fixed offsets read below.
  ASSERT_GT(converted.size(), 384u);
  // Byte 7 must equal 15, the version the output line reports.
  EXPECT_EQ(converted[7], 15);
  // The yellow lamp, stored as output 1 in the old numbering, is output 3 (index) today.
  const size_t directions = static_cast<uint8_t>(converted[269]) | static_cast<uint8_t>(converted[270]) << 8;
  EXPECT_EQ(static_cast<uint8_t>(converted[directions + 1 + 1 + 2 + 1]), 3);

  // new.zrx exists from the run above, so without --force the command refuses with exit 1.
  const auto again = RunProgram(Tool(), {"convert", "--keep-outputs", "old.zrx", "new.zrx"}, dir.Path());
  EXPECT_EQ(again.ExitCode, 1) << "an existing file is replaced only with --force";
  const auto forced = RunProgram(Tool(), {"convert", "--keep-outputs", "--force", "old.zrx", "new.zrx"}, dir.Path());
  EXPECT_EQ(forced.ExitCode, 0) << forced.Err;

  // The file rewritten with --keep-outputs must pass check.
  const auto check = RunProgram(Tool(), {"check", "new.zrx"}, dir.Path());
  EXPECT_EQ(check.ExitCode, 0) << check.Out;
}

TEST(ZrxAdaptive, PrintsDetectorsByAlgorithmAndTarget) {
  // The command only prints, so the current directory serves as the working directory.
  const auto r = RunProgram(Tool(), {"adaptive", Template("Адаптивное управление.zrx")}, ".");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The detector count, the per-algorithm listing with weights and labels, and the absence of the
  // question text are all checked on the same template.
  EXPECT_NE(r.Out.find("Адаптивное управление: включено, датчиков 11\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("3. Вызов ТВП или фазы: Задержка вызова = 5 с\n   ТВП1\n     датчик 4, вес 100 %, "
                       "«Кнопка «Переход 1»»\n   ТВП2\n"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("     датчик 6, вес 33 %, «Главная: полоса 1»\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("     датчик 10, вес 50 %"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("Перед созданием конфигурации"), std::string::npos) << r.Out;

  // check must report the same 11 detectors and no scheme objects for this template.
  const auto check = RunProgram(Tool(), {"check", Template("Адаптивное управление.zrx")}, ".");
  EXPECT_NE(check.Out.find(", датчиков 11, объектов схемы 0\n"), std::string::npos) << check.Out;
}

// A version-15 project of one direction whose scheme holds `objects` over a PNG plan.
std::vector<uint8_t> SchemeProject(std::vector<uint8_t> objects) {
  fixture::Project f;
  f.Name = "S";
  f.Controllers = {{3, 1}};
  fixture::Direction d{0};
  d.Slots[0] = {0, 0}, d.Slots[1] = {0, 1}, d.Slots[2] = {0, 2};
  d.Trends = {fixture::Trend{}};
  f.Directions = {d};
  f.Main = {fixture::Phase{5, 0, {{0, 0, 0}}}};
  f.PhaseNumbers = {1};
  f.Cycles = {{"C", {20}}};
  f.DayPlans = {{"D", {{0.0, 0}}}};
  f.WeekPlans = {{"W", {{0, 0}}}};
  f.YearPlan = {{36526, 0}};
  // The plan is ten bytes that begin with the PNG signature, which is what the listing reports as
  // "PNG, 10 байт".
  f.SchemeBackground = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
  f.SchemeObjects = std::move(objects);
  return fixture::Write(f);
}

TEST(ZrxScheme, ListsEveryStoredFieldAndFailsOnADamagedBlock) {
  TTempFolder dir;
  // A two-point trajectory with both heads and a label "1Н" (Windows-1251).
  Write(dir.Path() + "s.zrx", SchemeProject({1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
                                              100, 0, 3, 2, 0, 0, 0, 10, 0, 0, 0, 140, 0, 0, 0, 0, 0,
                                              10, 0, 0, 0, 10, 0, 0, 0, 0xFF, 0xFF, 3,
                                              200, 0, 30, 0, 0, 0, 40, 0, 0, 0, 2, '1', 0xCD}));
  // --list prints the plan, every stored field of each object and the drawing order.
  const auto r = RunProgram(Tool(), {"scheme", "s.zrx", "--list"}, dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("План перекрестка: PNG, 10 байт\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("  #1 траектория: флаги 0x03, точек 2, стрелки 0x03\n"
                       "      точка 1: X 10, Y 140, R 0\n"
                       "      точка 2: X 10, Y 10, R -1\n"
                       "  #2 ярлычок: X 30, Y 40, текст «1Н»\n"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("Порядок рисования: 0#1 0#2\n"), std::string::npos) << r.Out;
  // check must count the same two objects.
  const auto check = RunProgram(Tool(), {"check", "s.zrx"}, dir.Path());
  EXPECT_NE(check.Out.find(", объектов схемы 2\n"), std::string::npos) << check.Out;

  // Pictures need no display.
  for (const char* out : {"s.png", "s.svg", "s.gif"}) {
    // The picture format follows the output extension, and each picture must exceed 100 bytes.
    const auto drawn = RunProgram(Tool(), {"scheme", "s.zrx", "-o", out, "--phase", "1", "--size", "300"}, dir.Path());
    EXPECT_EQ(drawn.ExitCode, 0) << out << drawn.Err;
    EXPECT_GT(std::filesystem::file_size(dir.Path() + out), 100u) << out;
  }
  // A PNG file opens with the byte 0x89, so its three letters sit at offset 1, while a GIF starts
  // at offset 0.
  EXPECT_EQ(ReadAll(dir.Path() + "s.png").substr(1, 3), "PNG");
  EXPECT_EQ(ReadAll(dir.Path() + "s.gif").substr(0, 3), "GIF");
  // Phase 9 does not exist, so the run gives exit 1.
  const auto noPhase = RunProgram(Tool(), {"scheme", "s.zrx", "-o", "x.png", "--phase", "9"}, dir.Path());
  EXPECT_EQ(noPhase.ExitCode, 1);
  // --pictures writes the scheme and phase pictures into the named folder, under the same names
  // the passport work folder holds.
  const auto pictures = RunProgram(Tool(), {"scheme", "s.zrx", "--pictures", "passport"}, dir.Path());
  EXPECT_EQ(pictures.ExitCode, 0) << pictures.Err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "passport/Scheme.gif"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "passport/Phase_1.gif"));
  // Without -o, --list or --pictures there is nothing to do, which is a usage error (exit 2).
  EXPECT_EQ(RunProgram(Tool(), {"scheme", "s.zrx"}, dir.Path()).ExitCode, 2);

  // A scheme whose only object cannot be read must make --list fail with exit 1 and report the
  // unknown object.
  Write(dir.Path() + "bad.zrx", SchemeProject({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 150, 0}));
  const auto bad = RunProgram(Tool(), {"scheme", "bad.zrx", "--list"}, dir.Path());
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_NE(bad.Err.find("Unknown Scheme Object"), std::string::npos) << bad.Err;
}

// A project with adaptive control switched on and no detector: the question is answered No
// unless --yes, which builds the image without the section.
TEST(ZrxImage, AdaptiveQuestionsAreAnsweredNoUnlessYes) {
  TTempFolder dir;
  auto bytes = ReadAll(Template("Двухфазный перекресток.zrx"));
  // The last two bytes are cut off and the edited body is passed to fixture::WithCrc. As the check
  // test shows, a changed byte otherwise fails the checksum.
  std::vector<uint8_t> body(bytes.begin(), bytes.end() - 2);
  // The flag is a 16-bit little-endian word at offset 313, so its high byte sits at 314, and
  // setting 0x10 there sets 0x1000.
  body[313 + 1] |= 0x10;  // header bit 0x1000: adaptive control
  Write(dir.Path() + "empty.zrx", fixture::WithCrc(body));
  const auto no = RunProgram(Tool(), {"image", "empty.zrx", "-o", "x.z0"}, dir.Path());
  // Without --yes the question is answered No, which gives exit 1 and no image file.
  EXPECT_EQ(no.ExitCode, 1);
  EXPECT_NE(no.Err.find("На вкладке адаптивного управления нет датчиков"), std::string::npos) << no.Err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "x.z0"));
  const auto yes = RunProgram(Tool(), {"image", "empty.zrx", "--yes", "-o", "x.z0"}, dir.Path());
  EXPECT_EQ(yes.ExitCode, 0) << yes.Err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "x.z0"));
}

TEST(ZrxPlans, PrintsTheTreesAndTheChoiceOfAMoment) {
  // 13.12.2026 is a Sunday, shown as Вс. 21:30 falls after item 3 at 21:00, so that item's
  // Вечерний cycle is the one expected.
  const auto r = RunProgram(Tool(), {"plans", Template("Двухфазный перекресток.zrx"), "--at", "2026-12-13T21:30"}, ".");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("Суточные планы:\n  1 Рабочий день\n      00:00  ЖМ (желтое мигание)\n"
                       "      06:00  Дневной (#1)\n"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("Недельные планы:\n  1 Неделя\n      Пн  Рабочий день (#1)\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Годовой план:\n  01.01  Неделя (#1)\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("На 13.12.2026 21:30 (Вс):\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("  суточный план: пункт 3 (21:00) → Вечерний (#2)\n  цикл: Вечерний (#2)\n"),
            std::string::npos)
      << r.Out;
  // A date in dd.mm.yyyy form without a time is a usage error (exit 2).
  const auto bad = RunProgram(Tool(), {"plans", Template("Двухфазный перекресток.zrx"), "--at", "13.12.2026"}, ".");
  EXPECT_EQ(bad.ExitCode, 2);
}

}  // namespace
}  // namespace zrx
