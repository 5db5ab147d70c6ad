// The plug-ins are loaded into a program we do not control the runtime of: they must need
// nothing from the C++ runtime, also when built with library assertions on.

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/ModelCatalogue.h"
#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::EnvFolder;
using test::ReadAll;

// Folder holding a single plug-in, checked.cml, built with library assertions enabled.
std::string CheckedFolder() { return EnvFolder("ZRX_CHECKED_CML_DIR"); }

template <class T>
T At(const std::string& bytes, uint64_t offset) {
  // offset is compared first, so bytes.size() - offset never wraps and offset + sizeof(T) is never
  // computed.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) throw std::runtime_error("ELF file cut short");
  T value;
  // memcpy copies into an aligned local, whatever the alignment of the offset in the file.
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The libraries a 64-bit ELF shared object names as needed (its DT_NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& path) {
  const std::string bytes = ReadAll(path);
  // The header check rejects anything that is not 64-bit ELF before its program headers are
  // trusted.
  const auto eh = At<Elf64_Ehdr>(bytes, 0);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
    throw std::runtime_error(path + " is no 64-bit ELF file");
  std::vector<Elf64_Phdr> loads;
  Elf64_Phdr dynamic{};
  for (unsigned i = 0; i < eh.e_phnum; ++i) {
    const auto ph = At<Elf64_Phdr>(bytes, eh.e_phoff + uint64_t{i} * eh.e_phentsize);
    if (ph.p_type == PT_LOAD) loads.push_back(ph);
    if (ph.p_type == PT_DYNAMIC) dynamic = ph;
  }
  // Maps a virtual address to a file offset through the PT_LOAD segment containing it. With vaddr
  // 0x1000, offset 0 and size 0x2000, address 0x1500 maps to 0x500.
  const auto fileOffset = [&](uint64_t address) {
    for (const auto& l : loads)
      if (address >= l.p_vaddr && address - l.p_vaddr < l.p_filesz) return l.p_offset + (address - l.p_vaddr);
    throw std::runtime_error("address outside the file");
  };
  // Name offsets are collected first because DT_STRTAB may come after the DT_NEEDED entries.
  std::vector<uint64_t> names;
  uint64_t strings = 0;
  // Without a PT_DYNAMIC header, dynamic stays zeroed, the loop does not run and the list comes
  // back empty.
  for (uint64_t at = dynamic.p_offset; at < dynamic.p_offset + dynamic.p_filesz; at += sizeof(Elf64_Dyn)) {
    const auto d = At<Elf64_Dyn>(bytes, at);
    if (d.d_tag == DT_NULL) break;
    if (d.d_tag == DT_NEEDED) names.push_back(d.d_un.d_val);
    if (d.d_tag == DT_STRTAB) strings = fileOffset(d.d_un.d_ptr);
  }
  std::vector<std::string> needed;
  for (uint64_t n : names) {
    if (strings + n >= bytes.size()) throw std::runtime_error("name outside the file");
    // The c_str() terminator stops a name that runs to the end of the file.
    needed.emplace_back(bytes.c_str() + strings + n);
  }
  return needed;
}

TEST(PluginRuntime, NoPluginNeedsTheCxxRuntime) {
  // The assertion build is checked alongside every shipped plug-in. Requiring more than one entry
  // proves the shipped folder held at least one plug-in.
  std::vector<std::string> plugins{CheckedFolder() + "checked.cml"};
  for (const auto& entry : std::filesystem::directory_iterator(BinFolder()))
    if (entry.path().extension() == ".cml") plugins.push_back(entry.path().string());
  ASSERT_GT(plugins.size(), 1u);
  for (const std::string& plugin : plugins)
    for (const std::string& library : NeededLibraries(plugin))
      EXPECT_EQ(library.find("libstdc++"), std::string::npos) << plugin << " needs " << library;
}

TEST(PluginRuntime, PluginBuiltWithLibraryAssertionsGivesTheSameModel) {
  std::vector<std::string> errors;
  // Both loads add to the same errors list. front() is streamed only when the list is not empty.
  const TModelCatalogue checked = LoadModelCatalogue(CheckedFolder(), errors);
  const TModelCatalogue shipped = LoadModelCatalogue(BinFolder(), errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The checked folder must hold exactly one plug-in, which is then compared output by output.
  ASSERT_EQ(checked.Count(), 1u);
  const TZRXModel& model = *checked.begin();
  const TZRXModel* same = shipped.FindByInternalID(model.InternalID);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(model.Description, same->Description);
  ASSERT_EQ(model.Outputs.size(), same->Outputs.size());
  for (size_t i = 0; i < model.Outputs.size(); ++i) {
    EXPECT_EQ(model.Outputs[i].Description, same->Outputs[i].Description);
    EXPECT_EQ(model.Outputs[i].Mask, same->Outputs[i].Mask);
  }
}

}  // namespace
}  // namespace zrx
