#pragma once
// The recent-files list: at most five paths, newest first.

#include <QStringList>

namespace zrx {

class RecentFiles {
 public:
  static constexpr int kMax = 5;

  const QStringList& paths() const { return paths_; }
  // Moves an already listed path to the top instead of listing it twice.
  void add(const QString& path);
  void remove(const QString& path);
  void clear() { paths_.clear(); }

  // The settings keep them oldest first under "1".."5".
  static RecentFiles fromOldestFirst(const QStringList& oldestFirst);
  QStringList oldestFirst() const;

 private:
  QStringList paths_;
};

}  // namespace zrx
