// `zrx journal` and `zrx crash-list` run as processes on the checked-in samples.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::EnvFolder;
using test::ReadAll;
using test::RunProgram;
using test::TTempFolder;

// This is the zrx binary in the folder of the built binaries.
std::string Tool() { return BinFolder() + "zrx"; }
// Samples come from the source tree folder given by ZRX_SOURCE_DIR.
std::string Sample(const std::string& name) { return EnvFolder("ZRX_SOURCE_DIR") + "tests/portage/samples/" + name; }

// Counts '\n' characters, so a last line without one is not counted.
size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(ZrxJournal, DecodesTheSampleRingInEveryFormat) {
  TTempFolder dir;
  const auto text = RunProgram(Tool(), {"journal", Sample("journal-ring.bin")}, dir.Path());
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  // A header and twelve records; the erased tail is no row.
  EXPECT_EQ(Lines(text.Out), 13u) << text.Out;
  // Record 12 of the sample matches the mode change from the decoder test: same run time, date,
  // type 0x21, control and phase, with an empty event cell.
  EXPECT_NE(text.Out.find("12\t1 дн. 1 ч. 1 мин. 1 сек.\t29.02.2024 12:34:56\t0x21\tТВП/микр: TВП3\tЖМ\t\n"),
            std::string::npos)
      << text.Out;
  EXPECT_NE(text.Out.find("\tВход в режим программатора\t*\n"), std::string::npos);
  EXPECT_NE(text.Out.find("Рестарт: Включено питание Ведущий [нет] Ведомый 1 [нет] Ведомый 2 [нет]\t*\t!\n"),
            std::string::npos);

  const auto csv = RunProgram(Tool(), {"journal", Sample("journal-ring.bin"), "--format", "csv"}, dir.Path());
  ASSERT_EQ(csv.ExitCode, 0);
  EXPECT_EQ(Lines(csv.Out), 13u);
  // The CSV output starts with the same quoted first header field as JournalCsv writes.
  EXPECT_EQ(csv.Out.rfind("\"\xB9\";", 0), 0u);
  EXPECT_NE(csv.Out.find("\"0x21\";\"\xD2\xC2\xCF/"), std::string::npos);

  const auto json = RunProgram(Tool(), {"journal", Sample("journal-ring.bin"), "--format", "json"}, dir.Path());
  ASSERT_EQ(json.ExitCode, 0);
  // JSON is an array of row objects whose cells are strings, so the number is compared as "12".
  const auto rows = nlohmann::json::parse(json.Out);
  ASSERT_EQ(rows.size(), 12u);
  const auto twelfth = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r["number"] == "12"; });
  ASSERT_NE(twelfth, rows.end());
  EXPECT_EQ((*twelfth)["phase"], "ЖМ");
  EXPECT_EQ((*twelfth)["dateTime"], "29.02.2024 12:34:56");
  // At least one row is both marked and has a bad sum.
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r["marked"] && !r["sumValid"]; }));

  // An unknown format ends with exit code 2, a missing input file with 1.
  EXPECT_EQ(RunProgram(Tool(), {"journal", Sample("journal-ring.bin"), "--format", "xml"}, dir.Path()).ExitCode, 2);
  EXPECT_EQ(RunProgram(Tool(), {"journal", dir.Path() + "missing"}, dir.Path()).ExitCode, 1);
}

// The .e3n and .e3m forms of the same crash area must list identically. The test also covers
// filtering, conversion, the text export, the check command and the error exits.
TEST(ZrxCrashList, ShowsFiltersAndSavesTheSamples) {
  TTempFolder dir;
  const auto e3n = RunProgram(Tool(), {"crash-list", Sample("crash-area.e3n")}, dir.Path());
  ASSERT_EQ(e3n.ExitCode, 0) << e3n.Err;
  const auto json = RunProgram(Tool(), {"crash-list", Sample("crash-area.e3n"), "--format", "json"}, dir.Path());
  const auto rows = nlohmann::json::parse(json.Out);
  ASSERT_EQ(rows.size(), 8u);
  // The third row has a bad sum, and its number carries a '*'.
  EXPECT_EQ(rows[2]["number"], "3*");
  EXPECT_EQ(rows[2]["sumValid"], false);
  EXPECT_EQ(rows[1]["text"], "Сбой указателя - Конфликт зеленых (05)");
  const auto e3m = RunProgram(Tool(), {"crash-list", Sample("crash-area.e3m")}, dir.Path());
  EXPECT_EQ(e3m.Out, e3n.Out);
  EXPECT_EQ(e3n.Out,
            "1\t29.02  12:00\tВход в режим программатора\n"
            "2\t29.02  07:06\tСбой указателя - Конфликт зеленых (05)\n"
            "3*\t29.02  07:05\tПерегрузка выхода 13 (7к)\n"
            "4\t29.02  07:01\tВключение питания. Рестарт: Просадка питания\n"
            "5\t28.02  23:59\tОтказ питания\n"
            "6\t28.02  10:30\tВход в режим программатора\n"
            "7\t28.02  09:15\tПерегорание красного (12)\n"
            "8\t28.02  08:00\tВключение питания. Рестарт: Включено питание\n");
  const auto filtered =
      RunProgram(Tool(), {"crash-list", Sample("crash-area.e3n"), "--hide-power", "--hide-prog"}, dir.Path());
  EXPECT_EQ(Lines(filtered.Out), 4u) << filtered.Out;

  // Saving the .e3m sample with -o as .e3n must give exactly the checked-in .e3n file.
  const auto saved = RunProgram(Tool(), {"crash-list", Sample("crash-area.e3m"), "-o", dir.Path() + "out.e3n"}, dir.Path());
  ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
  EXPECT_EQ(ReadAll(dir.Path() + "out.e3n"), ReadAll(Sample("crash-area.e3n")));

  // --text writes a file with CR LF line ends: a title line, an empty line and a header row whose
  // first byte matches the CSV header. With eight rows that makes 11 lines.
  const auto text = RunProgram(Tool(), {"crash-list", Sample("crash-area.e3n"), "--text", dir.Path() + "out.txt"}, dir.Path());
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  const std::string written = ReadAll(dir.Path() + "out.txt");
  EXPECT_EQ(written.rfind("\xC6\xF3\xF0\xED\xE0\xEB \xE0\xE2\xE0\xF0\xE8\xE9 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xEB\xE5\xF0\xE0 "
                          "\xF1\xE5\xF0\xE8\xE8 ZRX-3\r\n\r\n\xB9\t",
                          0),
            0u);
  EXPECT_EQ(Lines(written), 11u);

  // check accepts both files and names their kind and record count; the .e3m line also gives its
  // 2048-byte area.
  const auto check = RunProgram(Tool(), {"check", Sample("crash-area.e3n"), Sample("crash-area.e3m")}, dir.Path());
  EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
  EXPECT_NE(check.Out.find("crash-area.e3n: журнал аварий, записей 8\n"), std::string::npos) << check.Out;
  EXPECT_NE(check.Out.find("crash-area.e3m: журнал аварий (область 2048 байт), записей 8\n"), std::string::npos);

  // Flipping bit 2 of byte 100 must make crash-list and check both refuse the file with exit code
  // 1.
  std::string damaged = ReadAll(Sample("crash-area.e3n"));
  damaged[100] ^= 4;
  std::ofstream(dir.Path() + "bad.e3n", std::ios::binary) << damaged;
  const auto bad = RunProgram(Tool(), {"crash-list", dir.Path() + "bad.e3n"}, dir.Path());
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_NE(bad.Err.find("Файл поврежден или имеет неправильный формат."), std::string::npos) << bad.Err;
  const auto badCheck = RunProgram(Tool(), {"check", dir.Path() + "bad.e3n"}, dir.Path());
  EXPECT_EQ(badCheck.ExitCode, 1);
  EXPECT_NE(badCheck.Out.find("ошибка: Файл поврежден"), std::string::npos) << badCheck.Out;

  // A path inside a missing folder makes the save fail with exit code 1 and a save error message.
  const auto unwritable =
      RunProgram(Tool(), {"crash-list", Sample("crash-area.e3n"), "-o", dir.Path() + "no/such/x.e3n"}, dir.Path());
  EXPECT_EQ(unwritable.ExitCode, 1);
  EXPECT_NE(unwritable.Err.find("Ошибка при сохранении в файл: "), std::string::npos);
}

}  // namespace
}  // namespace zrx
