#pragma once
// The project readers and writers the program has. A file kind missing here opens with
// "Этот тип файлов пока не поддерживается." and is never pretended to be saved.

namespace zrx {

class ProjectFormats;
class TModelCatalogue;
class UserDialogs;
struct AppSettings;

// The arguments outlive `formats`.
void AddKnownFormats(ProjectFormats& formats, const TModelCatalogue* catalogue, const AppSettings& settings,
                     UserDialogs& dialogs);

}  // namespace zrx
