// Registers a QCoreApplication for test binaries without widgets.

#include "tests/support/AppEnvironment.h"

namespace {
[[maybe_unused]] auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new zrx::test::TAppEnvironment<QCoreApplication>);
}  // namespace
