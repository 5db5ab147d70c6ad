#include <gtest/gtest.h>

#include "app/core/ExchangeMenu.h"

namespace zrx {
namespace {

// One letter per entry in menu order (write, write file, write MFX file, read, save files,
// read to file, read MFX to file, crash list, journal, firmware): 'e' shown and enabled,
// 'd' shown and disabled, '-' hidden.
std::string Row(const ExchangeMenuState& s) {
  std::string r;
  for (const auto& e : s) r += !e.visible ? '-' : e.enabled ? 'e' : 'd';
  return r;
}

TEST(ExchangeMenu, VisibilityAndEnablingPerKind) {
  struct TCase {
    TDeviceKind kind;
    int controllers;
    const char* row;
  };
  const TCase cases[] = {
      {dkZRX, 1, "ee--ee-e--"},
      {dkZRX, 0, "de--de-e--"},
      {dkSNV, 0, "ee-ee-----"},
      {dkPZW, 0, "ee-ee-----"},
      {dkOBM, 0, "ee-ee----e"},
      {dkLTX, 0, "ee-e-----e"},
      {dkMFX, 0, "eeee--e--e"},
      {dkDTB, 0, "de-------e"},
      {dkSQZ, 0, "ee-ee-----"},
      {dkSNVM, 0, "ee-ee-----"},
      {dkTBQ, 0, "ee-ee-----"},
      {dkEWQ, 0, "e--e-----e"},
      {dkUQB, 0, "ee-ee-----"},
      {dkZRXGroupB, 2, "eee-eee--e"},
      {dkZRXGroupB, 0, "dee-dee--e"},
      {dkZRXGroupC, 1, "ee--ee-e-e"},
      {dkVX3, 0, "ee-ee----e"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Row(ExchangeMenuFor(c.kind, c.controllers)), c.row) << int(c.kind) << "/" << c.controllers;
}

TEST(ExchangeMenu, OneWriteItemPerControllerWhenSeveral) {
  EXPECT_TRUE(WriteItems({"ZRX-3.24"}).isEmpty());
  EXPECT_EQ(WriteItems({"ZRX-3.24", "KVQ-1"}), (QStringList{"1. ZRX-3.24", "2. KVQ-1"}));
  EXPECT_STREQ(ExchangeEntryText(eeReadCrashList), "Прочитать журнал аварий");
  EXPECT_STREQ(kReadJournalShortcut, "Ctrl+Alt+J");
}

}  // namespace
}  // namespace zrx
