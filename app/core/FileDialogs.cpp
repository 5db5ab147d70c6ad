/*
 * Gives the Save As filter, suffix and suggested name for each device kind, the path Save As
 * finally writes, and the open dialog's filter. Only controller kinds rewrite the chosen path, and
 * kinds without a project file get no Save As rule at all.
 */
#include "app/core/FileDialogs.h"

#include "files/ProjectFile.h"

#include <QFile>

namespace zrx {
namespace {

SaveAsRule Rule(const char* filter, const char* suffix, QString name) {
  return {QString::fromUtf8(filter), QString::fromUtf8(suffix), std::move(name)};
}

}  // namespace

QString SaveAsTarget(const QString& chosen, TDeviceKind kind) {
  if (!IsControllerKind(kind)) return chosen;
  // The name goes through the local 8-bit file-name encoding so ProjectFileName works on the bytes
  // the file system sees, then is decoded back.
  return QFile::decodeName(ProjectFileName(QFile::encodeName(chosen).toStdString()).c_str());
}

QString CleanFileName(const QString& name) {
  QString out;
  for (QChar c : name)
    if (!QStringLiteral("\\/:*?\"<>|").contains(c)) out += c;
  return out;
}

std::optional<SaveAsRule> SaveAsFor(const SaveAsInput& in) {
  // Sound projects suggest a name only while they have no file.
  auto unsaved = [&](const char* name) { return in.saved ? QString() : QString::fromUtf8(name); };
  switch (in.kind) {
    case dkSNV: return Rule("Проекты SNV и PZW (*.snv)", "snv", unsaved("SNV. Светофорный объект"));
    case dkPZW: return Rule("Проекты SNV и PZW (*.snv)", "snv", unsaved("PZW. Светофорный объект"));
    case dkSNVM: return Rule("Проекты SNV и PZW (*.snv)", "snv", unsaved("SNVМ. Светофорный объект"));
    case dkTBQ: return Rule("Проекты TBQ-1 (*.trf)", "trf", unsaved("TBQ. Светофорный объект"));
    case dkVX3: return Rule("Проекты VX-3 (*.vx3)", "vx3", unsaved("VX-3. Речевой информатор"));
    // Device kinds suggest the cleaned object title whether saved or not; an empty title suggests
    // nothing.
    case dkOBM: return Rule("Проекты OBM (*.obm)", "obm", CleanFileName(in.deviceTitle));
    case dkLTX: return Rule("Проекты LTX (*.ltx)", "ltx", CleanFileName(in.deviceTitle));
    case dkMFX: return Rule("Проекты MFX (*.mfx)", "mfx", CleanFileName(in.deviceTitle));
    case dkEWQ: return Rule("Проекты QVN (*.ewq)", "ewq", CleanFileName(in.deviceTitle));
    case dkZRX:
    case dkZRXGroupB:
    case dkZRXGroupC: {
      // Trimmed before cleaning; spaces alone or forbidden characters alone fall back to the
      // default name.
      QString name = CleanFileName(in.projectName.trimmed());
      if (name.isEmpty()) name = QStringLiteral("Новый перекресток");
      return Rule("Проекты ZRX-3 (*.zrx)", "zrx", name);
    }
    case dkDTB:
    case dkSQZ:
    case dkUQB: return std::nullopt;
  }
  // Reached only for a value outside the enumeration.
  return std::nullopt;
}

QString OpenDialogFilter() {
  // The first filter gathers every listed extension, so it is the dialog's first choice.
  return QStringLiteral(
      "Доступные форматы (*.zrx *.ewq *.ups *.snv *.s0 *.trf *.q0 *.vx3 *.v0 *.ltx *.mfx *.obm *.o0);;"
      "Проекты ZRX-3 (*.zrx);;"
      "Проекты QVN (*.ewq);;"
      "Проекты UQB (*.ups);;"
      "Проекты SNV и PZW (*.snv);;"
      "Конфигурации SNV и PZW (*.s0);;"
      "Проекты TBQ-1 (*.trf);;"
      "Конфигурации TBQ-1 (*.q0);;"
      "Проекты LTX (*.ltx);;"
      "Проекты MFX (*.mfx);;"
      "Проекты OBM (*.obm);;"
      "Конфигурации OBM (*.o0);;"
      "Все файлы (*)");
}

}  // namespace zrx
