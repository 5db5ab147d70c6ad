#pragma once
// The phase editors' link to the scheme editor window.

#include "app/ui/SchemeLink.h"
#include "scheme/SchemeForm.h"

namespace zrx {

class SchemeFormLink : public SchemeLink {
 public:
  explicit SchemeFormLink(TSchemeForm& form) : form_(form) {}
  void showPhase(const TPhase* phase) override { form_.ShowPhase(phase); }
  // A call's directions come and go through the project, which keeps the scheme's groups in
  // step; the window only follows.
  void callAdded(TTrendGroup&) override { form_.TrendsChanged(); }
  void callRemoved(TTrendGroup&) override { form_.TrendsChanged(); }

 private:
  TSchemeForm& form_;
};

}  // namespace zrx
