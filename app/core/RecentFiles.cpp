/*
 * Keeps recent paths newest first, without duplicates and capped at kMax, and converts them to and
 * from the oldest-first order of storage.
 */
#include "app/core/RecentFiles.h"

#include <algorithm>

namespace zrx {

void RecentFiles::add(const QString& path) {
  if (path.isEmpty()) return;
  paths_.removeAll(path);
  paths_.prepend(path);
  while (paths_.size() > kMax) paths_.removeLast();
}

void RecentFiles::remove(const QString& path) { paths_.removeAll(path); }

// Replaying add from oldest to newest leaves the newest path at the top.
RecentFiles RecentFiles::fromOldestFirst(const QStringList& oldestFirst) {
  RecentFiles r;
  for (const QString& p : oldestFirst) r.add(p);
  return r;
}

QStringList RecentFiles::oldestFirst() const {
  QStringList out = paths_;
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace zrx
