// The worker that each export type code makes.
#pragma once

#include <memory>

#include "quellar/core/value.h"

namespace quellar {
class TQuellarExport;
}  // namespace quellar

namespace quellar {
namespace exporting::detail {

/// The worker for the type code, made with `driver` as its only argument, or
/// null for a code that names no worker: a code other than the numbers 1, 2
/// and 3 (a code given as text included), and the codes whose worker class
/// is not part of the library yet.
std::shared_ptr<TQuellarExport> NewExportWorker(const Value& type, const std::shared_ptr<TQuellarExport>& driver);

}  // namespace exporting::detail
}  // namespace quellar
