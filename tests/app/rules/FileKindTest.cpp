/*
 * DetectFileKind classifies a file from its path and the first bytes of its content. A decisive
 * extension wins even over a garbage header. For .snv and .s0 the header chooses between variants,
 * and with no known extension the header alone decides. DeviceKindForFile and IsImageFile are
 * checked on the resulting kinds.
 */
#include "app/core/FileKind.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// One expected classification: the path, the header bytes passed in and the kind they must yield.
struct Case {
  const char* path;
  QByteArray head;
  FileKind expected;
};

// Builds a header from a C string, zero-filled to `size` bytes (16 by default), so it clears the
// 7-byte minimum tested below.
QByteArray Pad(const char* start, int size = 16) {
  QByteArray b(start);
  b.resize(size, '\0');
  return b;
}

TEST(FileKind, ExtensionFirstThenSignature) {
  const Case cases[] = {
      {"a.zrx", Pad("garbage"), FileKind::ControllerProject},
      {"A.ZRX", {}, FileKind::ControllerProject},
      {"a.z0", Pad("\x80\x01\0\0ZRX"), FileKind::ControllerImage},
      {"a.o0", {}, FileKind::MonitorImage},
      {"a.obm", {}, FileKind::MonitorProject},
      {"a.ltx", {}, FileKind::LightingProject},
      {"a.mfx", {}, FileKind::MultifunctionProject},
      {"a.ewq", {}, FileKind::MeterProject},
      {"renamed.bin", QByteArray("\x80\x01\0\0ZRX\x0f", 8), FileKind::ControllerProject},
      {"a.snv", Pad("SNV-1"), FileKind::SoundProject},
      {"a.snv", Pad("SN2xxxxx"), FileKind::PedestrianSoundProject},
      {"a.snv", Pad("SNMxxxxx"), FileKind::ModernSoundProject},
      {"a.s0", Pad("xSNVsxxx"), FileKind::SoundImage},
      {"a.s0", Pad("xPEDsxxx"), FileKind::PedestrianSoundImage},
      {"a.s0", Pad("xSNVmxxx"), FileKind::ModernSoundImage},
      {"x", Pad("obmxxxxx"), FileKind::MonitorProject},
      {"x", Pad("OBM1xxxx"), FileKind::MonitorImage},
      {"x", Pad("LTX1xxxx"), FileKind::LightingProject},
      {"x", Pad("MFX1xxxx"), FileKind::MultifunctionProject},
      {"a.vx3", Pad("VX3xxxxx"), FileKind::SpeechProject},
      {"a.trf", Pad("nothing!"), FileKind::Unknown},
  };
  for (const auto& c : cases) {
    // Heads are traced in hex because signatures may hold non-printable bytes.
    SCOPED_TRACE(std::string(c.path) + " " + c.head.toHex().toStdString());
    EXPECT_EQ(DetectFileKind(QString::fromUtf8(c.path), c.head), c.expected);
  }
}

// A 7-byte header gives Unknown even with a matching signature, while the same signature in 8
// bytes is recognized.
TEST(FileKind, SevenBytesOrLessCarryNoSignature) {
  EXPECT_EQ(DetectFileKind("a.snv", QByteArray("SNV-1xx")), FileKind::Unknown);
  EXPECT_EQ(DetectFileKind("a.snv", QByteArray("SNV-1xxx")), FileKind::SoundProject);
  // An empty path and an empty header give Unknown rather than failing.
  EXPECT_EQ(DetectFileKind("a", QByteArray()), FileKind::Unknown);
}

TEST(FileKind, DeviceKindOfEachFile) {
  // Sound, speech, monitor and meter files each switch the window to their own kind, whatever the
  // current kind is.
  EXPECT_EQ(DeviceKindForFile(FileKind::PedestrianSoundProject, dkZRX), dkPZW);
  EXPECT_EQ(DeviceKindForFile(FileKind::ModernSoundImage, dkZRX), dkSNVM);
  EXPECT_EQ(DeviceKindForFile(FileKind::SpeechProject, dkZRX), dkVX3);
  EXPECT_EQ(DeviceKindForFile(FileKind::MonitorImage, dkZRX), dkOBM);
  EXPECT_EQ(DeviceKindForFile(FileKind::MeterProject, dkZRX), dkEWQ);
  // Files that do not open leave the window's kind alone.
  EXPECT_EQ(DeviceKindForFile(FileKind::Unknown, dkLTX), dkLTX);
  EXPECT_EQ(DeviceKindForFile(FileKind::ControllerImage, dkSNV), dkSNV);
  // Image kinds such as SoundImage are told apart from their project counterparts.
  EXPECT_TRUE(IsImageFile(FileKind::SoundImage));
  EXPECT_FALSE(IsImageFile(FileKind::SoundProject));
}

}  // namespace
}  // namespace zrx
