#pragma once
// Keeps a name edit from taking text that its field of the project file cannot hold: a
// character outside Windows-1251 or one character too many is refused as it is typed or pasted.

#include "model/TextFields.h"

#include <QValidator>

namespace zrx {

class TextFieldValidator : public QValidator {
 public:
  TextFieldValidator(TTextField field, QObject* parent) : QValidator(parent), field_(field) {}

  State validate(QString& input, int&) const override {
    return TextFieldProblem(field_, input.toStdString()).empty() ? Acceptable : Invalid;
  }

 private:
  TTextField field_;
};

}  // namespace zrx
