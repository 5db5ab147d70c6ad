#pragma once
// The pictures the passport's pages show, and where its template lives.

#include <string>
#include <vector>

namespace zrx {

class TProject;

// "Phase_%d.gif" for every phase number in use, then "Scheme.gif", into the folder; their
// names go to `names`. False at the first picture that cannot be written.
bool WritePassportPictures(const TProject& project, const std::string& folder, std::vector<std::string>& names);

// "HtmlHelp.template" beside the program, else in ../share/zrx; the first place when neither
// exists (the template check then reports it).
std::string FindPassportTemplate(const std::string& programFolder);

}  // namespace zrx
