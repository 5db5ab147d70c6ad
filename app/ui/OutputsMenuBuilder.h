#pragma once
// The outputs menu (pmOutputs) as Qt shows it: "[нет]", the brightness item, then one
// sub-menu per controller with the capability picture of every output.

#include <QIcon>
#include <functional>

class QMenu;
class QWidget;

namespace zrx {

class TControllerOutput;
struct TOutputsMenu;

// `choose` gets the chosen output, none for "[нет]"; `brightness` runs for the brightness item.
QMenu* BuildOutputsMenu(const TOutputsMenu& rules, QWidget* parent, std::function<void(TControllerOutput*)> choose,
                        std::function<void()> brightness = {});

// The capability picture of an output, for menus and the controllers tree.
QIcon CapabilityIcon(int capabilities);

}  // namespace zrx
