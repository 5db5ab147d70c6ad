/*
 * Renders a project's scheme with no editor involved. PaintScheme builds a fresh TSchemeCanvas
 * over the project's scheme, sets its side and either a phase view or the whole-scheme view, then
 * paints the background and the objects. For a yellow-blinking or lamps-off phase it adds a
 * caption on top. RenderScheme draws into a QImage and RenderSchemeSvg into an SVG generator
 * writing to memory. The GIF writers render the report square and pass it to WriteGif.
 */
#include "scheme/render/SchemePictures.h"

#include <QBuffer>
#include <QSvgGenerator>

#include "model/Project.h"
#include "scheme/core/SchemeViews.h"
#include "scheme/render/GifWriter.h"
#include "scheme/render/SchemePainter.h"

namespace zrx::scheme {
namespace {

void PaintScheme(QPainter& p, const TProject& project, const TPhase* phase, int side) {
  // The canvas only reads the scheme here: its view state is its own.
  TSchemeCanvas canvas(const_cast<TScheme&>(project.Scheme()));
  // Label sizes then come from the same font family that PaintLabel draws with.
  UseLabelFont(canvas);
  canvas.SetSide(side);
  if (phase) {
    ShowPhaseView(canvas, *phase);
  } else {
    ShowSchemePictureView(canvas);
  }
  // The plan is decoded anew on every call; a null result paints the no-scheme caption.
  TSchemePainter(canvas).Paint(p, DecodeBackground(project.Scheme().Background()));
  // Only yellow-blinking and lamps-off phases get the overlaid caption.
  if (!phase || (phase->PhaseType() != ptYellowBlink && phase->PhaseType() != ptLampsOff)) return;
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(29);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(143, 132, 135));
  // The text box is shifted 9 pixels left and 5 up, and word wrap breaks a long caption within the
  // side's width.
  p.drawText(QRect(-9, -5, side, side), Qt::AlignCenter | Qt::TextWordWrap,
             QString::fromUtf8(phase->PhaseType() == ptYellowBlink ? YellowBlinkCaption : LampsOffCaption));
}

}  // namespace

QImage RenderScheme(const TProject& project, const TPhase* phase, int side) {
  QImage image(side, side, QImage::Format_RGB32);
  // RGB32 has no alpha, so the image is filled with the panel colour before any painting.
  image.fill(colours::Panel);
  QPainter p(&image);
  PaintScheme(p, project, phase, side);
  return image;
}

QByteArray RenderSchemeSvg(const TProject& project, const TPhase* phase, int side) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(side, side));
  svg.setViewBox(QRect(0, 0, side, side));
  svg.setTitle(QStringLiteral("Схема движения"));
  {
    QPainter p(&svg);
    PaintScheme(p, project, phase, side);
  }
  return buffer.data();
}

bool WriteSchemePicture(const TProject& project, const std::string& fileName) {
  return WriteGif(RenderScheme(project, nullptr, ReportPictureSide), fileName);
}

bool WritePhasePicture(const TProject& project, int number, const std::string& fileName) {
  const TPhase* phase = project.Phases().PhaseByNumber(number);
  // An unknown phase number returns false before anything is rendered or written.
  return phase && WriteGif(RenderScheme(project, phase, ReportPictureSide), fileName);
}

}  // namespace zrx::scheme
