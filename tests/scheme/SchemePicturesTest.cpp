/*
 * Renders the scheme and phase pictures for reports, checks them by sampling pixel colours at
 * known nominal points, and checks how plan pictures are converted for storage. Most tests build
 * two directions whose trajectories cross at right angles and two phases that each let one of them
 * go. RenderScheme then draws the scheme view with no phase, or the view of the given phase.
 * Report GIFs, SVG and PNG snapshots are written to the working directory. The plan tests encode
 * small images with Qt and pass the bytes through the storage and decoding functions.
 */
#include "scheme/render/SchemePictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <fstream>

#include "files/SchemeBlocks.h"
#include "model/Project.h"
#include "scheme/core/StorablePicture.h"
#include "scheme/render/GifWriter.h"
#include "scheme/render/PlanPictures.h"
#include "scheme/render/SchemePainter.h"

namespace zrx::scheme {
namespace {

// Two directions of one trend each; a vertical trajectory on the first, a horizontal one on
// the second, and two phases that let one of them go each.
struct TTwoWays {
  TProject p;
  TqzArrow* north = nullptr;
  TqzArrow* east = nullptr;
  TPhase* first = nullptr;
  TPhase* second = nullptr;
  TTwoWays() {
    p.AddTrendGroup(0, false);
    p.AddTrendGroup(0, false);
    north = p.Scheme().Add<TqzArrow>(0);
    // A vertical trajectory at x 50 running from y 180 to y 20.
    north->Points.Points = {{50, 180, 0}, {50, 20, 0}};
    east = p.Scheme().Add<TqzArrow>(1);
    // A horizontal trajectory at y 120 running from x 20 to x 180.
    east->Points.Points = {{20, 120, 0}, {180, 120, 0}};
    auto& main = p.Phases().MainPhases();
    while (main.Count() < 2) main.AppendPhase();
    first = main[0];
    second = main[1];
    first->SetState(p.TrendByIndex(0), psGreen);
    first->SetState(p.TrendByIndex(1), psRed);
    second->SetState(p.TrendByIndex(0), psRed);
    second->SetState(p.TrendByIndex(1), psGreen);
  }
};

// A loose test that accepts any strong green with little red or blue.
bool IsLime(QRgb c) { return qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80; }
// Matches only the exact silver grey 0xC0C0C0.
bool IsSilver(QRgb c) { return qRed(c) == 0xC0 && qGreen(c) == 0xC0 && qBlue(c) == 0xC0; }

TEST(SchemePictures, SchemeViewDrawsEveryTrajectorySilver) {
  TTwoWays f;
  const QImage image = RenderScheme(f.p, nullptr, ReportPictureSide);
  image.save("scheme_view.png");
  // k scales the nominal coordinates of the 198-pixel canvas to the output side.
  const double k = ReportPictureSide / 198.0;
  const auto at = [&](int x, int y) { return image.pixel(static_cast<int>(x * k), static_cast<int>(y * k)); };
  EXPECT_TRUE(IsSilver(at(50, 100))) << std::hex << at(50, 100);
  EXPECT_TRUE(IsSilver(at(100, 120))) << std::hex << at(100, 120);
  // (120, 60) lies on neither trajectory, so it shows the panel colour.
  EXPECT_EQ(QColor(at(120, 60)), colours::Panel);
}

TEST(SchemePictures, PhaseViewHidesWhatIsRed) {
  TTwoWays f;
  // At a side of 198, nominal coordinates are pixel coordinates.
  const QImage image = RenderScheme(f.p, f.first, 198);
  image.save("phase_view.png");
  EXPECT_TRUE(IsLime(image.pixel(50, 100))) << std::hex << image.pixel(50, 100);
  EXPECT_EQ(QColor(image.pixel(100, 120)), colours::Panel) << "the red direction is hidden";
  const QImage other = RenderScheme(f.p, f.second, 198);
  EXPECT_TRUE(IsLime(other.pixel(100, 120)));
  EXPECT_EQ(QColor(other.pixel(50, 100)), colours::Panel);
}

TEST(SchemePictures, YellowBlinkingPhaseGetsItsCaption) {
  TTwoWays f;
  f.second->SetPhaseType(ptYellowBlink);
  const QImage plain = RenderScheme(f.p, f.first, 200);
  const QImage blinking = RenderScheme(f.p, f.second, 200);
  blinking.save("phase_blinking.png");
  int captionPixels = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) captionPixels += QColor(blinking.pixel(x, y)) == QColor(143, 132, 135);
  EXPECT_GT(captionPixels, 50);
  EXPECT_NE(plain, blinking);
}

TEST(SchemePictures, ReportPicturesAreGifsOfTwoHundredPixels) {
  TTwoWays f;
  ASSERT_TRUE(WriteSchemePicture(f.p, "Scheme.gif"));
  ASSERT_TRUE(WritePhasePicture(f.p, f.first->Number(), "Phase_1.gif"));
  // There is no phase 30, so the call returns false and, as checked below, writes no file.
  EXPECT_FALSE(WritePhasePicture(f.p, 30, "Phase_30.gif")) << "no such phase";
  const QImage gif("Phase_1.gif");
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(gif.size(), QSize(200, 200));
  // The second condition accepts any strong green on its own.
  EXPECT_TRUE(IsLime(gif.pixel(50, 100)) || qGreen(gif.pixel(50, 100)) > 200) << std::hex << gif.pixel(50, 100);
  EXPECT_FALSE(std::ifstream("Phase_30.gif").good());
  const QByteArray svg = RenderSchemeSvg(f.p, nullptr, 400);
  EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
}

TEST(SchemePictures, PlanPicturesAreStoredInFormatsEveryoneReads) {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.setPixel(0, 0, qRgb(0, 0, 255));
  // Encodes the test picture in the given format into a byte array.
  const auto encode = [&](const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return out;
  };
  // PNG becomes BMP; GIF and BMP stay as they are.
  const TSchemeBackground fromPng = StorablePlan(encode("PNG"));
  EXPECT_EQ(fromPng.Kind, TSchemeBackgroundKind::Bmp);
  EXPECT_EQ(DecodeBackground(fromPng).size(), QSize(40, 20));
  const QByteArray bmp = encode("BMP");
  // BMP bytes are stored unchanged.
  EXPECT_EQ(StorablePlan(bmp).Bytes, std::vector<uint8_t>(bmp.begin(), bmp.end()));
  EXPECT_TRUE(StorablePlan("not a picture").Empty());

  // A quarter turn is lossless: the blue corner pixel goes to the top right.
  const TSchemeBackground turned = RotatedPlan(fromPng, 90);
  const QImage t = DecodeBackground(turned);
  // 40 × 20 turns into 20 × 40.
  ASSERT_EQ(t.size(), QSize(20, 40));
  // (0, 0) goes to (19, 0), that is, (x, y) to (19 − y, x): a clockwise quarter turn.
  EXPECT_EQ(t.pixel(19, 0), qRgb(0, 0, 255));
  EXPECT_EQ(t.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(SchemePictures, ExifJpegGetsAJfifHeaderAndStaysReadable) {
  // A JPEG from Qt, its JFIF segment replaced by an Exif one, as a camera writes it.
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  // After the two-byte SOI marker, Qt's JPEG starts with an APP0 marker, 0xFF 0xE0.
  ASSERT_EQ(static_cast<uint8_t>(jpeg[3]), 0xE0);
  // 2 bytes of SOI, 2 of marker and the segment length, which counts its own two bytes, give the
  // offset just past APP0.
  const int app0 = 4 + ((static_cast<uint8_t>(jpeg[4]) << 8) | static_cast<uint8_t>(jpeg[5]));
  // SOI, then an APP1 segment of length 8 (2 length bytes plus "Exif" and two zero bytes), then
  // everything after the old APP0.
  QByteArray exif = jpeg.left(2) + QByteArray("\xFF\xE1\x00\x08" "Exif\x00\x00", 10) + jpeg.mid(app0);
  ASSERT_FALSE(QImage::fromData(exif).isNull());
  const TSchemeBackground stored = StorablePlan(exif);
  ASSERT_EQ(stored.Kind, TSchemeBackgroundKind::Jpeg);
  const std::vector<uint8_t> head(stored.Bytes.begin(), stored.Bytes.begin() + 10);
  // SOI, then an APP0 segment of length 16 that starts with "JFIF".
  EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}));
  // Exactly 18 bytes are added: the 2-byte marker plus the 16-byte segment.
  EXPECT_EQ(stored.Bytes.size(), static_cast<size_t>(exif.size()) + 18);
  // The added header does not change the decoded pixels.
  EXPECT_EQ(DecodeBackground(stored).pixel(8, 8), QImage::fromData(exif).pixel(8, 8));
  // A JPEG that has its header already is left alone.
  EXPECT_EQ(WithJfifHeader(stored.Bytes), stored.Bytes);
}

TEST(SchemePictures, PictogramsAndLabels) {
  TTwoWays f;
  auto* image = f.p.Scheme().Add<TqzImage>(0);
  // A 32-pixel pictogram box at 120..152, 20..52.
  image->Left = 120, image->Top = 20, image->Right = 152, image->Bottom = 52;
  image->Picture = 0;
  auto* label = f.p.Scheme().Add<TqzTrendLabel>(1);
  label->Left = 120, label->Top = 150, label->Text = "1\xCD";
  const QImage picture = RenderScheme(f.p, nullptr, 198);
  picture.save("scheme_objects.png");
  // The pictogram's dark body, the label's tooltip face.
  EXPECT_LT(qRed(picture.pixel(132, 46)), 0x40) << std::hex << picture.pixel(132, 46);
  // (122, 152) is just inside the label, whose corner is at (120, 150).
  const QColor face(picture.pixel(122, 152));
  EXPECT_EQ(face, colours::Tooltip);
  // Turned by 90°, the tall pictogram lies on its side.
  image->Angle = 90.0f;
  const QImage turned = RenderScheme(f.p, nullptr, 198);
  // Only the pictogram's own box is compared, before and after the turn.
  EXPECT_NE(picture.copy(120, 20, 32, 32), turned.copy(120, 20, 32, 32));
}

}  // namespace
}  // namespace zrx::scheme
