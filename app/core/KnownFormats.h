#pragma once
// The project readers and writers the program has. A file kind missing here opens with
// "Этот тип файлов пока не поддерживается." and is never pretended to be saved.

namespace zrx {

class ProjectFormats;

void AddKnownFormats(ProjectFormats& formats);

}  // namespace zrx
