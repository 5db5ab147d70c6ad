#pragma once
// Pictures of a project's scheme that need no window: the report's plan and phase pictures
// and the views `zrx scheme` renders. Nothing here touches an editor's state.

#include <QImage>
#include <string>

namespace zrx {
class TProject;
class TPhase;
}  // namespace zrx

namespace zrx::scheme {

inline constexpr int ReportPictureSide = 200;
inline constexpr char YellowBlinkCaption[] = "ЖМ (желтое мигание)";
inline constexpr char LampsOffCaption[] = "ОС (отключенное состояние)";

// The scheme on a square of `side` pixels: with a phase, its phase view (and the caption of
// a yellow-blinking or lamps-off phase); without, every object with silver trajectories.
QImage RenderScheme(const TProject& project, const TPhase* phase, int side);

// The same as SVG (empty on failure).
QByteArray RenderSchemeSvg(const TProject& project, const TPhase* phase, int side);

// "Scheme.gif": 200 × 200, the whole plan.
bool WriteSchemePicture(const TProject& project, const std::string& fileName);
// "Phase_%d.gif" of the phase with that number; false (and no file) when there is none.
bool WritePhasePicture(const TProject& project, int number, const std::string& fileName);

}  // namespace zrx::scheme
