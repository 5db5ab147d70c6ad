/*
 * Checks that GuardExport turns anything a body throws into kPortageFailure, whether a standard
 * exception or a plain int, and passes back unchanged whatever a body returns.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "portage/ExportGuard.h"

namespace zrx {
namespace {

TEST(ExportGuard, WhateverIsThrownBecomesAFailure) {
  EXPECT_EQ(GuardExport("ExportVX3Data", []() -> int32_t { throw std::bad_alloc(); }), kPortageFailure);
  EXPECT_EQ(GuardExport("ExportDataEx2", []() -> int32_t { throw std::runtime_error("planning"); }), kPortageFailure);
  // A thrown int derives from nothing, so the guard must catch every type, not only
  // std::exception.
  EXPECT_EQ(GuardExport("ReadJournal", []() -> int32_t { throw 42; }), kPortageFailure);
  // Results of a body that returns pass through unchanged.
  EXPECT_EQ(GuardExport("ImportDataEx", [] { return int32_t{kPortageBadBuffer}; }), kPortageBadBuffer);
}

}  // namespace
}  // namespace zrx
