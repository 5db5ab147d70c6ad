/*
 * Writes the pictures the passport pages show and finds the template folder. WritePassportPictures
 * asks the scheme renderer for one GIF for each existing phase number from 1 up to OverflowNumber,
 * then the scheme picture, recording every name so the help project can list it, and stops at the
 * first failure.
 */
#include "app/passport/PassportPictures.h"

#include <QDir>
#include <QFileInfo>

#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "scheme/render/SchemePictures.h"

namespace zrx {

bool WritePassportPictures(const TProject& project, const std::string& folder, std::vector<std::string>& names) {
  const QDir dir(QString::fromStdString(folder));
  for (int number = 1; number <= TPhaseStg::OverflowNumber; ++number) {
    if (!project.Phases().PhaseByNumber(number)) continue;
    const std::string name = StrFormat("Phase_%d.gif", number);
    if (!scheme::WritePhasePicture(project, number, dir.filePath(QString::fromStdString(name)).toStdString()))
      return false;
    names.push_back(name);
  }
  if (!scheme::WriteSchemePicture(project, dir.filePath("Scheme.gif").toStdString())) return false;
  names.push_back("Scheme.gif");
  return true;
}

std::string FindPassportTemplate(const std::string& programFolder) {
  const QDir program(QString::fromStdString(programFolder));
  const QString beside = program.filePath("HtmlHelp.template");
  const QString shared = program.filePath("../share/zrx/HtmlHelp.template");
  // For "/opt/zrx/bin" the places tried are "/opt/zrx/bin/HtmlHelp.template" and then, once
  // cleaned, "/opt/zrx/share/zrx/HtmlHelp.template".
  for (const QString& place : {beside, shared})
    if (QFileInfo(place).isDir()) return QDir::cleanPath(place).toStdString();
  return QDir::cleanPath(beside).toStdString();
}

}  // namespace zrx
