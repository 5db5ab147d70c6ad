/*
 * Edits a minute count as a spin box count times the factor of the unit chosen in a combo box, and
 * emits valueChanged with that product. setValue splits minutes with PeriodParts and writes the
 * unit, the range and the count while setting_ is raised. Those programmatic changes, and the
 * clamping they cause, emit nothing. A user change to either widget emits once.
 */
#include "app/ui/TimePeriodEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <algorithm>

#include "app/core/PlanRules.h"

namespace zrx {

TimePeriodEdit::TimePeriodEdit(QWidget* parent) : QWidget(parent) {
  count_ = new QSpinBox(this);
  count_->setObjectName(QStringLiteral("sePeriodCount"));
  unit_ = new QComboBox(this);
  unit_->setObjectName(QStringLiteral("cbPeriodUnit"));
  for (const auto& u : PeriodUnits())
    unit_->addItem(QString::fromUtf8(u.ListWord.data(), static_cast<qsizetype>(u.ListWord.size())));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(count_, 1);
  row->addWidget(unit_);
  setFocusProxy(count_);
  setValue(0);
  connect(count_, &QSpinBox::valueChanged, this, [this] {
    if (!setting_) emit valueChanged(value());
  });
  connect(unit_, &QComboBox::currentIndexChanged, this, [this](int unit) { unitChosen(unit); });
}

int TimePeriodEdit::value() const {
  const int factor = PeriodUnits()[static_cast<size_t>(std::max(unit_->currentIndex(), 0))].Factor;
  // The product is cut to 65535: with a Factor of 60, a count of 2000 gives 120000 and returns
  // 65535. A combo with no current item (-1) reads as the first unit.
  return std::min(count_->value() * factor, 65535);
}

void TimePeriodEdit::setValue(int minutes) {
  const TPeriodParts parts = PeriodParts(std::clamp(minutes, 0, 65535));
  setting_ = true;
  unit_->setCurrentIndex(parts.Unit);
  // The range is set before the count because QSpinBox clamps a value to its current range. The
  // unit signal also sets the range, but it fires only when the index really changes.
  count_->setRange(0, PeriodSpinMaximum(parts.Unit));
  count_->setValue(parts.Count);
  setting_ = false;
}

void TimePeriodEdit::unitChosen(int unit) {
  if (unit < 0) return;
  // The count stays; only its meaning changes (cut to what 16 bits hold in this unit).
  const bool setting = setting_;
  setting_ = true;
  count_->setRange(0, PeriodSpinMaximum(unit));
  setting_ = setting;
  if (!setting_) emit valueChanged(value());
}

}  // namespace zrx
