#pragma once
// The program's own look: menus drawn light grey with a blue highlight, grey disabled and
// bold checked items; hints that appear after 400 ms and stay 5 s.

class QApplication;

namespace zrx {

void ApplyLook(QApplication& app);

}  // namespace zrx
