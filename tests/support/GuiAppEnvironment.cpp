// Registers a QApplication for test binaries that build widgets (offscreen).

#include <QApplication>

#include "tests/support/AppEnvironment.h"

namespace {
[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new zrx::test::TAppEnvironment<QApplication>);
}  // namespace
