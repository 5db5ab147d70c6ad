/*
 * Checks MakeWindowTitle, which builds the application title and the window caption for a device
 * kind from a project name, a file path, a further text and a flag.
 */
#include "app/core/WindowTitle.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

struct Case {
  TitleInput in;
  const char* appTitle;
  const char* caption;
};

TEST(WindowTitle, Rule) {
  // ZRX kinds caption with the project name, while OBM and EWQ use the further text and ignore the
  // name. The caption ends in the path when one is given. Otherwise SNV, PZW and VX-3 add "Новый
  // проект", or "Заводские установки" when the flag is set, and DTB shows only the application
  // title.
  const Case cases[] = {
      {{dkZRX, "Перекресток 1", "", "", false}, "Конфигуратор контроллеров ZRX",
       "Перекресток 1 - Конфигуратор ZRX"},
      {{dkZRXGroupB, "Перекресток 1", "/p/a.zrx", "", false}, "Конфигуратор контроллеров ZRX",
       "Перекресток 1 - /p/a.zrx"},
      {{dkOBM, "ignored", "", "Монитор", false}, "Конфигуратор OBM", "Монитор - Конфигуратор OBM"},
      {{dkEWQ, "", "/p/m.ewq", "Учет", false}, "Конфигуратор QVN", "Учет - /p/m.ewq"},
      {{dkDTB, "", "", "", false}, "Конфигуратор DTB", "Конфигуратор DTB"},
      {{dkSNV, "", "", "", false}, "Конфигуратор SNV", "Конфигуратор SNV - Новый проект"},
      {{dkPZW, "", "", "", true}, "Конфигуратор PZW", "Конфигуратор PZW - Заводские установки"},
      {{dkSNVM, "", "/p/s.snv", "", true}, "Конфигуратор SNV", "Конфигуратор SNV - /p/s.snv"},
      {{dkVX3, "", "", "", false}, "Конфигуратор VX-3", "Конфигуратор VX-3 - Новый проект"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KindInfo(c.in.kind).name);
    const WindowTitle t = MakeWindowTitle(c.in);
    EXPECT_EQ(t.appTitle, QString::fromUtf8(c.appTitle));
    EXPECT_EQ(t.caption, QString::fromUtf8(c.caption));
  }
}

}  // namespace
}  // namespace zrx
