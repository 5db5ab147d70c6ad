/*
 * Holds the file-level helpers used by loading and saving: the text shown for a file from a newer
 * configurator, the probe that checks the CRC trailer, then the signature, then the format
 * version, and the name a project is saved under.
 */
#include "files/ProjectFile.h"

#include <algorithm>
#include <cctype>

#include "model/Checksums.h"
#include "model/StrFormat.h"

namespace zrx {

std::string NewerVersionText(int version) {
  return StrFormat("Версия файла - %d. Файл сохранён в более новой версии конфигуратора.", version) +
         "\r\nПоследнюю версию конфигуратора можно получить у поставщика контроллеров.";
}

TProjectProbe ProbeProjectFile(std::span<const uint8_t> data) {
  TProjectProbe probe;
  // The CRC comes first, so a damaged file is reported as damaged without its header being
  // decoded.
  if (!CrcTrailerOk(data)) {
    probe.Error = CrcErrorText;
    return probe;
  }
  probe.Header = DecodeProjectHeader(data);
  if (!probe.Header.SignatureOk())
    probe.Error = SignatureErrorText;
  else if (probe.Header.FormatVersion() > CurrentFormatVersion)
    probe.Error = NewerVersionText(probe.Header.FormatVersion());
  return probe;
}

std::string ProjectFileName(const std::string& fileName) {
  const std::string_view ext = ProjectFileExtension;
  // The last characters are compared without regard to case, so "plan.ZRX" is kept and "plan"
  // becomes "plan.zrx".
  const bool has = fileName.size() >= ext.size() &&
                   std::equal(ext.begin(), ext.end(), fileName.end() - static_cast<long>(ext.size()),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                          std::tolower(static_cast<unsigned char>(b)); });
  return has ? fileName : fileName + std::string(ext);
}

}  // namespace zrx
