/*
 * Tests CompleteHelpProject and TemplateEntry. CompleteHelpProject takes the lines of a
 * help-project template along with a title, an output path, the generated files and a predicate
 * telling which files the template holds. TemplateEntry normalises a single [FILES] entry. Input
 * wraps these around one fixed set of template files. The tests pin how the output and title lines
 * are rewritten, which entries are kept, normalised or dropped, and that a template with no
 * [FILES] section gives no result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/passport/HelpProject.h"

namespace zrx {
namespace {

// Paths use forward slashes, so an entry written with backslashes matches only after TemplateEntry
// has converted it.
const std::set<std::string> kTemplateFiles{"General.htm", "Files/tpYB.png", "Files/Style.css", "General.js"};

THelpProjectInput Input(std::vector<std::string> lines, std::string title = "Перекресток") {
  THelpProjectInput in;
  in.TemplateLines = std::move(lines);
  in.Title = std::move(title);
  in.CompiledFile = "/tmp/work/Temp.chm";
  in.GeneratedFiles = {"Phase_1.gif", "Scheme.gif", "General.js"};
  // Entries the predicate rejects are dropped. In the first test this is what removes Missing.htm.
  in.TemplateHas = [](const std::string& f) { return kTemplateFiles.count(f) > 0; };
  return in;
}

TEST(HelpProject, CompletesTheTemplate) {
  // Trailing CRs and the empty line disappear from the result. General.js is listed in the
  // template but ends up only once, in the generated part after the template entries;
  // TemplateFiles shows it is not counted as a template file.
  const auto done = CompleteHelpProject(Input({"[OPTIONS]\r", "Compiled file=\r", "Title=", "Language=0x419",
                                               "[FILES]", "General.htm", "Files\\tpYB.png", "Missing.htm",
                                               "General.js", "", "[WINDOWS]", "main=,\"General.htm\""}));
  ASSERT_TRUE(done);
  const std::vector<std::string> expected{"[OPTIONS]",     "Compiled file=/tmp/work/Temp.chm",
                                          "Title=Перекресток", "Language=0x419",
                                          "[FILES]",       "General.htm",
                                          "Files/tpYB.png", "Phase_1.gif",
                                          "Scheme.gif",    "General.js",
                                          "[WINDOWS]",     "main=,\"General.htm\""};
  EXPECT_EQ(done->Lines, expected);
  EXPECT_EQ(done->TemplateFiles, (std::vector<std::string>{"General.htm", "Files/tpYB.png"}));
}

TEST(HelpProject, WithoutFilesSectionTheTemplateIsRefused) {
  EXPECT_FALSE(CompleteHelpProject(Input({"[OPTIONS]", "Title="})));
  EXPECT_FALSE(CompleteHelpProject(Input({})));
}

// The template decides nothing about where the compiler writes.
TEST(HelpProject, OutputIsAlwaysTheWorkFolders) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> head;
  } cases[] = {
      {"a name of its own", {"[OPTIONS]", "COMPILED FILE=/home/u/x.chm", "[FILES]"},
       {"[OPTIONS]", "COMPILED FILE=/tmp/work/Temp.chm", "[FILES]"}},
      {"no output line", {"[OPTIONS]", "Title=", "[FILES]"},
       {"[OPTIONS]", "Compiled file=/tmp/work/Temp.chm", "Title=Перекресток", "[FILES]"}},
      {"no options section", {"[FILES]"}, {"[OPTIONS]", "Compiled file=/tmp/work/Temp.chm", "[FILES]"}},
  };
  for (const auto& c : cases) {
    const auto done = CompleteHelpProject(Input(c.lines));
    ASSERT_TRUE(done) << c.what;
    // Only the leading lines are compared, since each case adds something different after [FILES].
    const std::vector<std::string> head(done->Lines.begin(), done->Lines.begin() + static_cast<long>(c.head.size()));
    EXPECT_EQ(head, c.head) << c.what;
  }
}

TEST(HelpProject, TitleStaysOneLine) {
  // Each control character becomes one space: CR LF gives two spaces, LF gives one and the tab
  // gives one. A [FILES] inside the title therefore cannot start a new section.
  const auto done = CompleteHelpProject(Input({"Title=", "[FILES]"}, "Угол\r\n[FILES]\n/etc/passwd\tx"));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Lines[2], "Title=Угол  [FILES] /etc/passwd x");
  EXPECT_EQ(std::count(done->Lines.begin(), done->Lines.end(), "[FILES]"), 1);
  // A title the template fixed is its own.
  EXPECT_EQ(CompleteHelpProject(Input({"Title=Паспорт", "[FILES]"}))->Lines[2], "Title=Паспорт");
}

TEST(HelpProject, EntriesStayInsideTheTemplate) {
  const struct {
    const char* entry;
    const char* path;  // nullptr: dropped
  } cases[] = {
      {"Files\\tpYB.png", "Files/tpYB.png"},
      {"./Files/../Files/tpYB.png", "Files/tpYB.png"},
      {"  General.htm ", "General.htm"},
      {"/etc/passwd", nullptr},
      {"C:\\Windows\\win.ini", nullptr},
      {"..\\secret.htm", nullptr},
      {"Files/../../x.htm", nullptr},
      {"", nullptr},
      {".", nullptr},
  };
  for (const auto& c : cases) {
    // Whitespace is trimmed, backslashes become slashes and "." and ".." segments are resolved.
    // Absolute paths, drive paths, empty input, "." alone and paths that climb above the template
    // folder all give no value.
    const auto entry = TemplateEntry(c.entry);
    if (c.path)
      EXPECT_EQ(entry.value_or("<dropped>"), c.path) << c.entry;
    else
      EXPECT_FALSE(entry) << c.entry << " -> " << *entry;
  }
}

}  // namespace
}  // namespace zrx
