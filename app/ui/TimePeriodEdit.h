#pragma once
// A period stored as a 16-bit count of minutes, edited as a count and a unit (minutes,
// hours, days, weeks). Setting a value picks the largest unit that divides it; changing the
// unit keeps the count and reinterprets it. The display text is PeriodText (plan rules).

#include <QWidget>

class QComboBox;
class QSpinBox;

namespace zrx {

class TimePeriodEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TimePeriodEdit(QWidget* parent = nullptr);

  // Minutes, 0 to 65535.
  int value() const;
  void setValue(int minutes);
  QSpinBox* count() const { return count_; }
  QComboBox* unit() const { return unit_; }

 signals:
  void valueChanged(int minutes);

 private:
  void unitChosen(int unit);

  QSpinBox* count_;
  QComboBox* unit_;
  bool setting_ = false;
};

}  // namespace zrx
