#pragma once
// One Qt application object for a whole test binary, made before the first test and gone
// after the last. A binary registers it by compiling in CoreAppEnvironment.cpp or
// GuiAppEnvironment.cpp.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace zrx::test {

template <class App>
class TAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "zrx_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = std::make_unique<App>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<App> app_;
};

}  // namespace zrx::test
