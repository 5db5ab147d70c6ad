#pragma once
// The exports are called through a C interface by a host that cannot take a C++ exception: one
// guard around each export's whole body turns anything thrown into kPortageFailure.

#include <QLoggingCategory>
#include <exception>

#include "portage/Portage.h"

Q_DECLARE_LOGGING_CATEGORY(lcPortage)

namespace zrx {

inline void ReportExportFailure(const char* name, const char* what) noexcept {
  try {
    qCWarning(lcPortage) << name << "failed:" << what;
  } catch (...) {
    // Even the report may fail for want of memory; the result code still tells.
  }
}

template <typename Body>
int32_t GuardExport(const char* name, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportExportFailure(name, e.what());
  } catch (...) {
    ReportExportFailure(name, "unknown exception");
  }
  return kPortageFailure;
}

}  // namespace zrx
