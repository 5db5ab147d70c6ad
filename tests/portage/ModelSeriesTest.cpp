/*
 * Checks the table of which image model may be written into which device series, and the question
 * text built from it. ModelFitsSeries is tried over model/series pairs, including model -1.
 * WriteQuestion must return an empty string when the model fits or is acceptable, and a question
 * text otherwise.
 */
#include <gtest/gtest.h>

#include "portage/core/ModelSeries.h"

namespace zrx {
namespace {

TEST(ModelSeries, AllowTable) {
  struct TCase {
    int model;
    int series;
    bool allowed;
  };
  const TCase cases[] = {
      {1, 1, true},   {1, 2, true},   {1, 7, false},  {2, 7, true},  {3, 7, true},   {3, 3, false},
      {6, 3, true},   {7, 10, true},  {8, 10, false}, {9, 5, true},  {10, 7, true},  {11, 8, true},
      {15, 10, true}, {15, 4, false}, {4, 1, false},  {12, 7, false}, {-1, 6, true}, {-1, 9, true},
      {-1, 1, false}, {-1, 7, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ModelFitsSeries(c.model, c.series), c.allowed) << c.model << "/" << c.series;
}

// The arguments are: whether the device was recognised, its series, and the image model.
// kUnsignedImageModel shows as id -1, and a model with no name shows as Unknown with its id.
TEST(ModelSeries, QuestionOnlyWhenNeeded) {
  EXPECT_EQ(WriteQuestion(true, 9, kUnsignedImageModel), "");
  EXPECT_EQ(WriteQuestion(true, 10, 7), "");
  EXPECT_EQ(WriteQuestion(false, 0xFF, 7).rfind("Устройство не опознано", 0), 0u);
  const std::string q = WriteQuestion(true, 6, 7);
  EXPECT_NE(q.find("(SNV-1, Atmega8)"), std::string::npos) << q;
  EXPECT_NE(q.find("(ZRX-3.2Н)"), std::string::npos) << q;
  const std::string unknown = WriteQuestion(true, 12, 16);
  EXPECT_NE(unknown.find("(Unknown)"), std::string::npos);
  EXPECT_NE(unknown.find("(id=16)"), std::string::npos);
  EXPECT_NE(WriteQuestion(true, 1, kUnsignedImageModel).find("(id=-1)"), std::string::npos);
}

}  // namespace
}  // namespace zrx
