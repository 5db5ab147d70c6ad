#pragma once
// Command-line options of zrx-emu for the controller's programming commands.

#include <QCommandLineParser>
#include <QString>

#include "tools/emu/EmuController.h"

namespace zrx {

void AddControllerOptions(QCommandLineParser& parser);
// False with the reason when a value is out of range or a file cannot be read.
bool ApplyControllerOptions(const QCommandLineParser& parser, TEmuController& controller, QString& error);

}  // namespace zrx
