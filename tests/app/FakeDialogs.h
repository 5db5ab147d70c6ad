/*
 * A test double for UserDialogs: a test loads queues with the answers and paths to give, runs the
 * window, then reads back what was shown and requested. Each queue is consumed from the front, one
 * item per matching call.
 */
#pragma once
// Scripted answers for the window's dialogs; records what was asked.

#include "app/core/UserDialogs.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace zrx::test {

struct ShownMessage {
  MessageKind kind;
  QString caption;
  QString text;
};

class FakeDialogs : public UserDialogs {
 public:
  std::deque<Answer> answers;        // for questions, in order; missing ones answer Cancel
  std::deque<QString> savePaths;     // for Save As; missing ones cancel
  std::deque<QString> openPaths;     // for the open dialog
  std::vector<ShownMessage> shown;
  std::vector<FileRequest> saveRequests;
  std::vector<FileRequest> openRequests;
  // The same association answer is returned on every ask; associationAsked and lastCheckAtStart
  // record the calls.
  AssociationAnswer association;
  int associationAsked = 0;

  QString openFile(const FileRequest& r) override {
    openRequests.push_back(r);
    return pop(openPaths);
  }
  QString saveFile(const FileRequest& r) override {
    saveRequests.push_back(r);
    return pop(savePaths);
  }
  QString chooseFolder(const QString&, const QString&) override { return {}; }
  AssociationAnswer askAssociation(bool checkAtStart) override {
    ++associationAsked;
    lastCheckAtStart = checkAtStart;
    return association;
  }
  bool lastCheckAtStart = false;

  int count(MessageKind k) const {
    int n = 0;
    for (const auto& m : shown) n += m.kind == k;
    return n;
  }
  QString lastText() const { return shown.empty() ? QString() : shown.back().text; }

 protected:
  Answer showMessage(MessageKind kind, const QString& caption, const QString& text) override {
    shown.push_back({kind, caption, text});
    // Only yes/no questions take an answer from the queue; every other message returns Ok and
    // leaves the queue untouched.
    if (kind != MessageKind::YesNo && kind != MessageKind::YesNoCancel) return Answer::Ok;
    if (answers.empty()) return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }

 private:
  static QString pop(std::deque<QString>& q) {
    // An empty queue yields an empty string.
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
};

}  // namespace zrx::test
