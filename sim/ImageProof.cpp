/*
 * Breadth-first walk over the runner's record table. The start record and every directory entry
 * are the roots; each reached record is checked once by the safety checker, and its four successor
 * offsets are followed. parent remembers how each record was first reached, so the chain back from
 * the first faulty record is a shortest path from a root. Each fault text carries its rule letter
 * and a description of the record. The summary gives the count when there are none, otherwise the
 * first fault and its path.
 */
#include "sim/ImageProof.h"

#include <deque>

#include "files/ImageFormat.h"
#include "model/StrFormat.h"

namespace zrx::sim {
namespace {

std::string RecordText(const TImageRunner& runner, int index) {
  const TRunnerRecord& r = runner.Records()[static_cast<size_t>(index)];
  std::string what;
  // Start and all-red are recognised by index before the flags are looked at, so they keep those
  // names even when they are also phases.
  if (index == runner.StartIndex())
    what = "старт";
  else if (index == runner.AllRedIndex())
    what = "КК";
  else if (r.IsDirectoryEntry)
    what = StrFormat("%s Ф%d", (r.Kind & kSpecialPhaseMark) ? "спецфаза" : "каталог", r.Number);
  else if (r.IsPhase)
    what = StrFormat("Ф%d", r.Number);
  else
    what = "шаг";
  return StrFormat("@%u %s", r.Offset, what.c_str());
}

}  // namespace

TProofResult ProveImage(const TImageRunner& runner, const TSafetyCheck& safety) {
  TProofResult result;
  const auto& records = runner.Records();
  std::vector<int> parent(records.size(), -2);  // -2 unseen, -1 a root
  std::deque<int> queue;
  auto root = [&](int index) {
    // A record that is both the start and a directory entry is queued once; a negative index, when
    // there is no start, is ignored.
    if (index >= 0 && parent[static_cast<size_t>(index)] == -2) {
      parent[static_cast<size_t>(index)] = -1;
      queue.push_back(index);
    }
  };
  root(runner.StartIndex());
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].IsDirectoryEntry) root(static_cast<int>(i));
  int firstFault = -1;
  while (!queue.empty()) {
    const int index = queue.front();
    queue.pop_front();
    ++result.Records;
    const TRunnerRecord& r = records[static_cast<size_t>(index)];
    // Rule (a) and (c) faults for the record's own lamp masks come first; transition faults are
    // added to the same list.
    std::vector<std::pair<char, std::string>> faults = safety.CheckPicture(r.OnMask, r.SteadyMask);
    const std::pair<const char*, uint16_t> successors[] = {
        {"Next", r.Next}, {"AltNext", r.AltNext}, {"Call1Next", r.Call1Next}, {"Call2Next", r.Call2Next}};
    for (const auto& [field, to] : successors) {
      // kNoOffset on an optional input means that input has no transition and is not a fault; only
      // a missing Next is reported, below.
      if (to == kNoOffset) continue;
      const int next = runner.IndexOf(to);
      // An offset that names no record is reported and not followed.
      if (next < 0) {
        faults.push_back({'c', StrFormat("переход %s = %u не ведёт к записи: дальше состояние ламп не определено", field, to)});
        continue;
      }
      // The first discovery fixes the parent, so each record is queued and checked once and the
      // walk ends even when transitions loop.
      if (parent[static_cast<size_t>(next)] == -2) {
        parent[static_cast<size_t>(next)] = index;
        queue.push_back(next);
      }
    }
    if (r.Next == kNoOffset) faults.push_back({'c', "нет перехода Next: дальше состояние ламп не определено"});
    for (const auto& [rule, text] : faults) {
      result.Faults.push_back(StrFormat("(%c) %s: %s", rule, RecordText(runner, index).c_str(), text.c_str()));
      // All roots enter the queue first, so the first faulty record is at least as near a root as
      // any other faulty one.
      if (firstFault < 0) firstFault = index;
    }
  }
  if (firstFault < 0) {
    result.Summary = StrFormat("доказано для %d записей", result.Records);
    return result;
  }
  // Follows parent links to the root, inserting at the front so Path reads from the root. A root
  // that is a directory entry gets a leading request step.
  for (int at = firstFault; at >= 0; at = parent[static_cast<size_t>(at)]) {
    result.Path.insert(result.Path.begin(), RecordText(runner, at));
    if (parent[static_cast<size_t>(at)] == -1 && records[static_cast<size_t>(at)].IsDirectoryEntry)
      result.Path.insert(result.Path.begin(), "запрос фазы");
  }
  std::string path;
  for (const auto& p : result.Path) path += (path.empty() ? "" : " → ") + p;
  // Faults cannot be empty here, because firstFault is set only while a fault is added.
  result.Summary = StrFormat("Нарушение %s\nпуть: %s", result.Faults.front().c_str(), path.c_str());
  if (result.Faults.size() > 1) result.Summary += StrFormat("\nи ещё нарушений: %zu", result.Faults.size() - 1);
  return result;
}

}  // namespace zrx::sim
