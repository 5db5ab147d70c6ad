// Names and output numbers of a cascade of controllers. They are derived from the
// plug-ins' texts every time, so applying them again gives the same result, and the
// catalogue entries shared with other projects stay untouched.

#include <string>

#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

constexpr std::string_view TwoControllerModel = "ZRX-3.4Н";
constexpr std::string_view ExtraOutputsModel = "ZRX-3.6Н";

// The number of an output is all decimal digits of its text taken together; every
// occurrence of that digit string is replaced by the new number.
std::string Renumber(const std::string& text, int number) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) return text;
  const std::string replacement = std::to_string(number);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(digits); at != std::string::npos; at = text.find(digits, from)) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + digits.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

int NumberOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9' && digits.size() < 9) digits += c;
  return digits.empty() ? 0 : std::stoi(digits);
}

}  // namespace

bool TProject::IsCompositeModel(const TZRXModel& model) {
  return model.BaseDescription() == TwoControllerModel || model.BaseDescription() == ExtraOutputsModel;
}

std::string TProject::CascadeFollowUpName(const TZRXModel& model) {
  if (model.BaseDescription() == TwoControllerModel) return "ZRX-3.2Н";
  if (model.BaseDescription() == ExtraOutputsModel) return "ZRX-3.3Н";
  return {};
}

void TProject::ApplyCascadeNames(const TZRXModel& chosen) {
  TController* first = FirstController();
  if (!first || !first->CascadeMode() || controllers_.Count() < 2) return;
  const int n = static_cast<int>(first->Model().Outputs.size());
  int per = n / 3;
  const int rest = n % 3;
  if (chosen.BaseDescription() == TwoControllerModel) per += rest;
  const int count = controllers_.Count();
  const bool extraOutputs = first->Model().BaseDescription() == ExtraOutputsModel;

  for (int j = 0; j < count; ++j) {
    TController* c = controllers_[j];
    c->RestoreDescriptions();
    const int outputs = c->Outputs().Count();
    if (j == 0) {
      c->SetDescription("Контроллер №1 (ведущий)");
      if (!extraOutputs) continue;
      for (int k = 1; k <= rest && outputs - rest + k - 1 >= 0; ++k) {
        TControllerOutput* out = c->Output(outputs - rest + k - 1);
        out->SetDescription(Renumber(out->Description(), count * per + k));
      }
      continue;
    }
    c->SetCascadeMode(first->CascadeMode());
    c->SetDescription(StrFormat("Контроллер №%d (ведомый)", j + 1));
    for (int i = 0; i < outputs; ++i) {
      TControllerOutput* out = c->Output(i);
      const int k = i - (outputs - rest) + 1;  // 1-based among the last `rest` outputs
      const int number = extraOutputs && k >= 1 ? count * per + j * 2 + k : NumberOf(out->Description()) + j * per;
      out->SetDescription(Renumber(out->Description(), number));
    }
  }
}

void TProject::UndoCascade() {
  for (TController* c : controllers_) {
    c->SetCascadeMode(false);
    c->RestoreDescriptions();
  }
}

}  // namespace zrx
