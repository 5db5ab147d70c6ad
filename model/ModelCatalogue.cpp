/*
 * Loads controller model descriptions from .cml shared-library plug-ins and keeps them sorted.
 * LoadModelCatalogue checks the folder, and LoadFolder lists and sorts the .cml names.
 * LoadZRXModel opens each plug-in through TPluginLibrary, checks its version functions and copies
 * every value into a TZRXModel before the library is closed again. A failure becomes a user text
 * appended to the caller's error list, and the catalogue constructor orders the surviving models
 * by the key that SortKey1251 builds.
 */
#include "model/ModelCatalogue.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <system_error>
#include <utility>

#include "model/CmlContract.h"
#include "model/Cp1251.h"

namespace zrx {
namespace fs = std::filesystem;

namespace {

constexpr char kObsolete[] = "Библиотека устарела и не поддерживается в данной версии.";
constexpr char kTooNew[] = "Библиотека требует более новую версию конфигуратора.";

// A text of the plug-in; a missing one reads as empty, a runaway one is cut.
std::string CopyText(const char* text) {
  if (!text) return {};
  // Reads at most 4096 bytes, so a text with no terminating zero in that range stops there. The
  // bytes are taken as Windows-1251 and converted to UTF-8, so the copy no longer depends on the
  // library's memory.
  return Cp1251ToUtf8(std::string_view(text, strnlen(text, 4096)));
}

std::string NotFound(const char* function) {
  return std::string("Функция ") + function + " не найдена.";
}

std::string FailedWith(const char* function, int32_t code) {
  return std::string("Функция ") + function + " вернула ошибку " + std::to_string(code) + ".";
}

std::string LoadFailed(const std::string& fileName, const std::string& reason) {
  return "Ошибка при загрузке библиотеки " + fileName + ".\n" + reason;
}

// The open plug-in; closed on every way out, so nothing of it outlives the copy.
class TPluginLibrary {
 public:
  explicit TPluginLibrary(const std::string& path) {
    // Clears any earlier error so that the text read after a failed dlopen belongs to this call.
    // When dlerror still gives nothing, the path itself becomes the message.
    dlerror();
    // RTLD_NOW resolves every symbol while loading, so a plug-in with unresolved dependencies
    // fails here rather than at a later call. RTLD_LOCAL keeps its symbols out of later loads, so
    // plug-ins exporting the same function names stay apart.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* reason = dlerror();
      throw EZRXModelException(reason ? reason : path);
    }
  }
  // Runs on every exit from LoadZRXModel, thrown exceptions included, which is why all plug-in
  // texts are copied before it.
  ~TPluginLibrary() { dlclose(handle_); }
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  void* Find(const char* name) const { return dlsym(handle_, name); }

  template <class F>
  F Require(const char* name) const {
    void* symbol = Find(name);
    // A missing function becomes the user text from NotFound, which names the symbol.
    if (!symbol) throw EZRXModelException(NotFound(name));
    return reinterpret_cast<F>(symbol);
  }

 private:
  void* handle_ = nullptr;
};

// Upper-cases one Windows-1251 byte. ASCII letters and the contiguous block from 0xE0 shift down
// by 0x20, the letters outside that block go through the explicit pairs below, and every other
// byte comes back unchanged.
uint8_t Upper1251(uint8_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0) return c - 0x20;  // а..я
  switch (c) {
    case 0xB8: return 0xA8;  // ё
    case 0xA2: return 0xA1;  // ў
    case 0xB3: return 0xB2;  // і
    case 0xBF: return 0xAF;  // ї
    case 0xBA: return 0xAA;  // є
    case 0xB4: return 0xA5;  // ґ
    case 0xBC: return 0xA3;  // ј
    case 0xBE: return 0xBD;  // ѕ
    case 0x90: return 0x80;  // ђ
    case 0x83: return 0x81;  // ѓ
    case 0x9A: return 0x8A;  // љ
    case 0x9C: return 0x8C;  // њ
    case 0x9D: return 0x8D;  // ќ
    case 0x9E: return 0x8E;  // ћ
    case 0x9F: return 0x8F;  // џ
    default: return c;
  }
}

std::string SortKey1251(const TZRXModel& model) {
  char number[16];
  // Example: Family 10 gives -990, printed "-990". The precision of 3 pads only magnitudes under
  // 100, so every family from 1 to 255 yields four characters.
  std::snprintf(number, sizeof number, "%.3d", static_cast<int>(model.Family) - 1000);
  std::string key = number;
  // The description is compared in its Windows-1251 bytes, one upper-cased byte per character, so
  // letters keep their code-page order rather than UTF-8 byte order.
  for (char c : Utf8ToCp1251(model.Description).bytes)
    key += static_cast<char>(Upper1251(static_cast<uint8_t>(c)));
  return key;
}

std::vector<TZRXModel> LoadFolder(const fs::path& folder, std::vector<std::string>& errors) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // An error while opening or advancing ends the scan silently; the names collected so far still
  // load.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // Lower-casing the extension lets a name ending in ".CML" match as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // A file whose status cannot be read counts as not regular and is skipped.
    std::error_code statusError;
    // Only regular files: opening a fifo or a device named *.cml could block or worse.
    if (ext == ".cml" && it->is_regular_file(statusError)) names.push_back(it->path().filename().string());
  }
  // Directory order is arbitrary; sorting makes the load order, and so the errors, repeatable.
  std::sort(names.begin(), names.end());

  std::vector<TZRXModel> models;
  std::map<int32_t, std::string> loadedFrom;
  for (const auto& name : names) {
    try {
      TZRXModel model = LoadZRXModel((folder / name).string());
      // The first file in sorted-name order keeps an identifier. A later file with the same
      // InternalID is reported with the earlier file's name and dropped.
      if (auto other = loadedFrom.find(model.InternalID); other != loadedFrom.end()) {
        // Projects refer to models by this identifier, so a second library for it is ambiguous.
        errors.push_back(LoadFailed(name, "Модель с internalID=" + std::to_string(model.InternalID) +
                                              " уже загружена из библиотеки " + other->second + "."));
        continue;
      }
      loadedFrom.emplace(model.InternalID, name);
      models.push_back(std::move(model));
    } catch (const EZRXModelException& e) {
      // Any EZRXModelException from loading records the file and moves on to the next name. This
      // covers an obsolete or too new plug-in, a missing function and a failing output callback.
      errors.push_back(LoadFailed(name, e.what()));
    }
  }
  return models;
}

}  // namespace

TZRXModel LoadZRXModel(const std::string& path) {
  if (!fs::path(path).is_absolute())
    throw EZRXModelException("Model plug-in path is not absolute: " + path);
  TPluginLibrary lib(path);

  const auto version = reinterpret_cast<TCmlIntFunc>(lib.Find("GetCMLVersion"));
  const auto lastClient = reinterpret_cast<TCmlIntFunc>(lib.Find("GetLastClientVersion"));
  // A plug-in that exports IsCML, lacks either version function, or reports a version below
  // ZRX_CML_MIN_PLUGIN_VERSION is refused as obsolete. Short-circuiting means version() runs only
  // once it has been found, and lastClient() only after this test.
  if (lib.Find("IsCML") || !version || version() < ZRX_CML_MIN_PLUGIN_VERSION || !lastClient)
    throw EZRXModelException(kObsolete);
  // A plug-in that requires a client newer than ZRX_CML_CLIENT_VERSION is refused as too new.
  if (lastClient() > ZRX_CML_CLIENT_VERSION) throw EZRXModelException(kTooNew);

  TZRXModel m;
  m.InternalID = lib.Require<TCmlIntFunc>("GetInternalID")();
  m.Revision = lib.Require<TCmlByteFunc>("GetRevision")();
  m.Description = CopyText(lib.Require<TCmlTextFunc>("GetDescriptionA")());
  m.Family = lib.Require<TCmlByteFunc>("GetFamily")();
  m.FamilyName = CopyText(lib.Require<TCmlTextFunc>("GetFamilyNameA")());
  m.Flags = static_cast<uint32_t>(lib.Require<TCmlIntFunc>("GetFlags")());
  m.MaxRAMSize = static_cast<uint32_t>(lib.Require<TCmlIntFunc>("GetMaxRAMSize")());
  m.MaxDayplanItemsCount = lib.Require<TCmlIntFunc>("GetMaxDayplanItemsCount")();
  m.MaxYearplanItemsCount = lib.Require<TCmlIntFunc>("GetMaxYearplanItemsCount")();
  m.MaxWorkCyclesCount = lib.Require<TCmlIntFunc>("GetMaxWorkCyclesCount")();

  // The count comes through the byte function, so there are at most 255 outputs. Each output
  // callback returns zero on success; any other code stops the load with FailedWith, naming the
  // function.
  const int outputCount = lib.Require<TCmlByteFunc>("GetOutputCount")();
  const auto description = lib.Require<TCmlOutputTextFunc>("GetOutputDescriptionA");
  const auto mask = lib.Require<TCmlOutputWordFunc>("GetOutputMask");
  const auto ctlOptions = lib.Require<TCmlOutputWordFunc>("GetOutputCtlOptions");
  m.Outputs.reserve(outputCount);
  for (int i = 0; i < outputCount; ++i) {
    TZRXModelOutput out;
    out.Index = i;
    const char* text = nullptr;
    if (int32_t rc = description(i, &text)) throw EZRXModelException(FailedWith("GetOutputDescriptionA", rc));
    out.PluginDescription = CopyText(text);
    // Both descriptions start as the plug-in's text.
    out.Description = out.PluginDescription;
    uint32_t value = 0;
    if (int32_t rc = mask(i, &value)) throw EZRXModelException(FailedWith("GetOutputMask", rc));
    out.Mask = value;
    // Reset so that a callback reporting success without writing leaves zero rather than the mask
    // value.
    value = 0;
    if (int32_t rc = ctlOptions(i, &value)) throw EZRXModelException(FailedWith("GetOutputCtlOptions", rc));
    out.Capabilities = TZRXModel::CapabilitiesFromCtlOptions(value);
    m.Outputs.push_back(std::move(out));
  }

  const int inputCount = lib.Require<TCmlByteFunc>("GetInputCount")();
  // Inputs carry only their index.
  for (int i = 0; i < inputCount; ++i) m.Inputs.push_back(TZRXModelInput{i});
  return m;
}

// The same key converted back to UTF-8, for callers outside this file.
std::string ModelSortKey(const TZRXModel& model) { return Cp1251ToUtf8(SortKey1251(model)); }

bool ModelSortsBefore(const TZRXModel& a, const TZRXModel& b) {
  // Both keys are upper-cased already, so comparing them without regard to case is plain
  // byte order (std::string compares bytes as unsigned).
  return SortKey1251(a) < SortKey1251(b);
}

TModelCatalogue::TModelCatalogue(std::vector<TZRXModel> models) {
  std::vector<std::string> keys;
  keys.reserve(models.size());
  // Keys are built once per model, since each needs a code-page conversion, and the sort then
  // moves indices. stable_sort keeps equal keys in input order.
  for (const auto& m : models) keys.push_back(SortKey1251(m));
  std::vector<size_t> order(models.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  models_.reserve(models.size());
  // Each model is moved out exactly once, because order is a permutation of the input indices.
  for (size_t i : order) models_.push_back(std::move(models[i]));
}

const TZRXModel* TModelCatalogue::FindByInternalID(int32_t id) const {
  // A linear scan that returns the first match. LoadFolder drops duplicate identifiers, but a
  // catalogue built from another vector may hold them.
  for (const auto& m : models_)
    if (m.InternalID == id) return &m;
  return nullptr;
}

const TZRXModel* TModelCatalogue::FindByRevision(uint8_t code) const {
  // The first model in catalogue order wins, so with duplicate revisions the result depends on the
  // sort.
  for (const auto& m : models_)
    if (m.Revision == code) return &m;
  return nullptr;
}

TModelCatalogue LoadModelCatalogue(const std::string& folder, std::vector<std::string>& errors) {
  // Plug-ins are code: only ever from a known absolute folder, never the current directory.
  if (folder.empty() || !fs::path(folder).is_absolute()) {
    errors.push_back("Model plug-in folder is not an absolute path: \"" + folder + "\"");
    // An empty catalogue; nothing is loaded.
    return {};
  }
  std::vector<TZRXModel> models = LoadFolder(folder, errors);
  // The cml subfolder is tried only when the first folder gave no model, an unreadable folder
  // included. Errors from both passes accumulate in `errors`.
  if (models.empty()) models = LoadFolder(fs::path(folder) / "cml", errors);
  return TModelCatalogue(std::move(models));
}

}  // namespace zrx
