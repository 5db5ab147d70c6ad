// Image files: the 1024-byte rotation, its reader, atomic saving and recognition of plain and
// rotated images.

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "files/AtomicFile.h"
#include "files/ImageBuilder.h"
#include "files/ImageFile.h"
#include "tests/files/ImageTestContent.h"

namespace zrx {
namespace {

std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> b(n);
  std::iota(b.begin(), b.end(), uint8_t{1});
  return b;
}

TEST(ImageFile, RotationPlacesTheImageAt1024AndWrapsTheTail) {
  struct Case {
    size_t image, capacity, fileSize, wrapped;
  };
  const Case cases[] = {
      {300, 8192, 1324, 0},    // room for all: image at 1024, filler before it
      {3000, 3500, 3500, 524}, // 2476 bytes fit after 1024, the last 524 go to offset 0
      {3000, 3000, 3000, 1024},
      {500, 500, 500, 500},    // a capacity below 1024: nothing fits after 1024
  };
  for (const auto& k : cases) {
    const auto image = Bytes(k.image);
    const auto file = RotateImage(image, k.capacity);
    ASSERT_EQ(file.size(), k.fileSize);
    const size_t fitted = k.image - k.wrapped;
    for (size_t i = 0; i < fitted; ++i) ASSERT_EQ(file[1024 + i], image[i]) << i;
    for (size_t i = 0; i < k.wrapped; ++i) ASSERT_EQ(file[i], image[fitted + i]) << i;
    const auto restored = RestoreImage(file);
    ASSERT_EQ(restored.size(), file.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), restored.begin())) << k.image << "/" << k.capacity;
  }
}

TEST(ImageFile, FillerIsTakenFromTheImageWithItsFirstByteAltered) {
  const auto image = Bytes(300);
  const auto file = RotateImage(image, 8192);
  // Every filler byte but the first occurs in the image; the first is changed.
  for (size_t i = 1; i < 1024; ++i)
    ASSERT_NE(std::find(image.begin(), image.end(), file[i]), image.end()) << i;
  EXPECT_EQ(RotateImage(image, 8192), file);  // the same image gives the same file
}

TEST(ImageFile, AnImageLargerThanTheCapacityIsRefused) {
  EXPECT_THROW(RotateImage(Bytes(5000), 4096), EImageFileError);
}

TEST(ImageFile, SaveWritesTheRotatedImageAtomically) {
  const auto dir = std::filesystem::temp_directory_path() / ("zrx-image-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const TImageBuildResult built = CompileImage(test::MinimalContent());
  ASSERT_TRUE(built.Ok());
  const auto path = dir / ("cross" + ImageFileExtension(1));
  EXPECT_EQ(path.extension(), ".z1");
  SaveImageFile(path.string(), built.Image, 4096);
  const auto file = ReadImageFile(path.string());
  EXPECT_EQ(file.size(), built.Image.size() + 1024);
  TDecodedImage decoded;
  ASSERT_EQ(DecodeImageBytes(file, decoded), "");
  EXPECT_TRUE(decoded.Rotated);
  EXPECT_TRUE(std::equal(built.Image.begin(), built.Image.end(), decoded.Image.begin()));
  // Only the target is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

  // A failed save leaves the previous file as it was.
  EXPECT_THROW(SaveImageFile(path.string(), built.Image, 16), EImageFileError);
  EXPECT_THROW(WriteFileAtomically((dir / "missing" / "x.z0").string(), built.Image), EFileWriteError);
  EXPECT_EQ(ReadImageFile(path.string()), file);
  std::filesystem::remove_all(dir);
}

TEST(ImageFile, DecodeTakesPlainImagesAsTheyAreAndRefusesOtherBytes) {
  const TImageBuildResult built = CompileImage(test::MinimalContent());
  TDecodedImage decoded;
  ASSERT_EQ(DecodeImageBytes(built.Image, decoded), "");
  EXPECT_FALSE(decoded.Rotated);
  EXPECT_EQ(decoded.Image, built.Image);

  auto damaged = built.Image;
  damaged[5] ^= 1;  // header checksum no longer matches
  EXPECT_NE(DecodeImageBytes(damaged, decoded), "");
  EXPECT_NE(DecodeImageBytes(Bytes(2000), decoded), "");
  EXPECT_NE(DecodeImageBytes({}, decoded), "");
}

}  // namespace
}  // namespace zrx
