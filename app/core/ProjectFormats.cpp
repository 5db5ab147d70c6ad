/*
 * Keeps one shared format per file kind for reading and one per device kind for writing. Lookups
 * return a non-owning pointer, or null for a kind that has no format.
 */
#include "app/core/ProjectFormats.h"

namespace zrx {

void ProjectFormats::add(std::shared_ptr<ProjectFormat> format, std::initializer_list<FileKind> reads,
                         std::initializer_list<TDeviceKind> writes) {
  // A later add for the same kind replaces the earlier format for that kind.
  for (FileKind k : reads) readers_[k] = format;
  for (TDeviceKind k : writes) writers_[k] = format;
}

ProjectFormat* ProjectFormats::reader(FileKind kind) const {
  const auto it = readers_.find(kind);
  return it == readers_.end() ? nullptr : it->second.get();
}

ProjectFormat* ProjectFormats::writer(TDeviceKind kind) const {
  const auto it = writers_.find(kind);
  return it == writers_.end() ? nullptr : it->second.get();
}

}  // namespace zrx
