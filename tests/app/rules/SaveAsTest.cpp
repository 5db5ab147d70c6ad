/*
 * Checks SaveAsFor, which turns a device kind and three further inputs into the save dialog's
 * filter, file suffix and suggested name.
 */
#include "app/core/FileDialogs.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(SaveAs, RulePerKind) {
  struct Case {
    SaveAsInput in;
    const char* filter;
    const char* suffix;
    const char* name;
  };
  // In the cases, SNV, PZW and SNVM share one filter. "Пост <1>: север" becomes "Пост 1 север" and
  // "MFX|2" becomes "MFX2", so characters such as <, >, : and | are dropped. A text of blanks and
  // wildcards falls back to "Новый перекресток".
  const Case cases[] = {
      {{dkSNV, false, "", ""}, "Проекты SNV и PZW (*.snv)", "snv", "SNV. Светофорный объект"},
      {{dkPZW, false, "", ""}, "Проекты SNV и PZW (*.snv)", "snv", "PZW. Светофорный объект"},
      {{dkSNVM, true, "", ""}, "Проекты SNV и PZW (*.snv)", "snv", ""},
      {{dkTBQ, false, "", ""}, "Проекты TBQ-1 (*.trf)", "trf", "TBQ. Светофорный объект"},
      {{dkVX3, false, "", ""}, "Проекты VX-3 (*.vx3)", "vx3", "VX-3. Речевой информатор"},
      {{dkOBM, false, "", "Пост <1>: север"}, "Проекты OBM (*.obm)", "obm", "Пост 1 север"},
      {{dkMFX, true, "", "MFX|2"}, "Проекты MFX (*.mfx)", "mfx", "MFX2"},
      {{dkEWQ, false, "", "Учет"}, "Проекты QVN (*.ewq)", "ewq", "Учет"},
      {{dkZRXGroupC, false, "  ?*  ", ""}, "Проекты ZRX-3 (*.zrx)", "zrx", "Новый перекресток"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KindInfo(c.in.kind).name);
    const auto r = SaveAsFor(c.in);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->filter, QString::fromUtf8(c.filter));
    EXPECT_EQ(r->suffix, QString::fromUtf8(c.suffix));
    EXPECT_EQ(r->suggestedName, QString::fromUtf8(c.name));
  }
  // A kind with no save rule gives an empty result.
  EXPECT_FALSE(SaveAsFor({dkSQZ, false, "", ""}));
}

}  // namespace
}  // namespace zrx
