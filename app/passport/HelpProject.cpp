/*
 * Builds the help compiler's project file from a template. Lines before [FILES] are copied with
 * the output path and the title forced. The [FILES] list is cut down to existing in-template paths
 * and extended with the generated files, and everything from the next section on is copied.
 * TemplateEntry normalises each entry so it cannot leave the template, and HelpProjectTitle keeps
 * the title on one line. Section and key names match without regard to case, and every copied line
 * loses its line end.
 */
#include "app/passport/HelpProject.h"

#include <algorithm>
#include <cctype>

namespace zrx {

namespace {

constexpr char kCompiledKey[] = "COMPILED FILE=";
constexpr char kTitleKey[] = "TITLE=";
constexpr char kFilesSection[] = "[FILES]";
constexpr char kOptionsSection[] = "[OPTIONS]";

std::string Upper(std::string text) {
  // Goes through unsigned char so bytes above 0x7F reach toupper as a valid non-negative value.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string WithoutCr(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// rfind from position 0 matches only at the start, making this a prefix test.
bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

}  // namespace

std::string HelpProjectTitle(const std::string& name) {
  std::string title = name;
  for (char& c : title)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return title;
}

std::optional<std::string> TemplateEntry(const std::string& entry) {
  std::string path = entry;
  std::replace(path.begin(), path.end(), '\\', '/');
  while (!path.empty() && path.back() == ' ') path.pop_back();
  while (!path.empty() && path.front() == ' ') path.erase(path.begin());
  // A leading '/' or any ':' rejects rooted paths and drive letters alike.
  if (path.empty() || path.front() == '/' || path.find(':') != std::string::npos) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= lets the loop read a final empty part; empty parts and '.' are dropped and '..' removes
  // the previous part, so "a\.\b\..\c.htm" gives "a/c.htm" while "../x" gives none.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  std::string clean;
  for (const std::string& p : parts) clean += (clean.empty() ? "" : "/") + p;
  return clean;
}

std::optional<THelpProject> CompleteHelpProject(const THelpProjectInput& input) {
  const auto& lines = input.TemplateLines;
  // lines.size() marks "no [FILES] found" until the search succeeds.
  size_t files = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (Upper(WithoutCr(lines[i])) == kFilesSection) {
      files = i;
      break;
    }
  if (files == lines.size()) return std::nullopt;

  THelpProject out;
  bool compiled = false;
  for (size_t i = 0; i < files; ++i) {
    const std::string line = WithoutCr(lines[i]);
    const std::string upper = Upper(line);
    // Whatever output the template names, the compiler writes only where we say.
    if (StartsWith(upper, kCompiledKey)) {
      // Keeps the template's own spelling of the key and replaces only its value.
      out.Lines.push_back(line.substr(0, sizeof kCompiledKey - 1) + input.CompiledFile);
      compiled = true;
    } else if (upper == kTitleKey) {
      out.Lines.push_back(line + HelpProjectTitle(input.Title));
    } else {
      out.Lines.push_back(line);
    }
  }
  // Without an output key, one is added right after [OPTIONS], which is created at the top when
  // missing.
  if (!compiled) {
    auto options = std::find_if(out.Lines.begin(), out.Lines.end(),
                                [](const std::string& l) { return Upper(l) == kOptionsSection; });
    if (options == out.Lines.end()) options = out.Lines.insert(out.Lines.begin(), kOptionsSection);
    out.Lines.insert(options + 1, std::string("Compiled file=") + input.CompiledFile);
  }
  // The [FILES] header itself, without its line end.
  out.Lines.push_back(WithoutCr(lines[files]));

  size_t next = files + 1;
  for (; next < lines.size(); ++next) {
    const std::string line = WithoutCr(lines[next]);
    // The next section header ends the file list.
    if (StartsWith(line, "[")) break;
    const auto entry = TemplateEntry(line);
    // Entries that leave the template or name no existing template file are dropped.
    if (!entry || !input.TemplateHas(*entry)) continue;
    // Listed twice, or the template's own copy of a file we write: one entry.
    if (std::find(out.TemplateFiles.begin(), out.TemplateFiles.end(), *entry) != out.TemplateFiles.end()) continue;
    if (std::find(input.GeneratedFiles.begin(), input.GeneratedFiles.end(), *entry) != input.GeneratedFiles.end())
      continue;
    out.TemplateFiles.push_back(*entry);
    out.Lines.push_back(*entry);
  }
  // Generated files follow the kept template files, then the remaining sections are copied
  // unchanged.
  for (const std::string& generated : input.GeneratedFiles) out.Lines.push_back(generated);
  for (; next < lines.size(); ++next) out.Lines.push_back(WithoutCr(lines[next]));
  return out;
}

}  // namespace zrx
