// The query object's Export: a new export driver over the query itself. The
// query's header knows the driver by a forward declaration only, so the
// method, and its entry in the query's name table, live here; the entry is
// added from a static initializer, so the query library links without this one.
#include <memory>

#include "export/export_driver.h"
#include "query/query.h"

// The method is the query's: it is defined in the query's namespace.
namespace quellar {
inline namespace query {

std::shared_ptr<TQuellarExport> TQuellarQry::Export(const Value& type, const Value& fileName, const Value& columns,
                                                    const Value& pictures) {
  const Value self(std::static_pointer_cast<TQuellarQry>(shared_from_this()));
  return TQuellarExport::New(type, self, fileName, columns, pictures);
}

}  // namespace query

inline namespace exporting {
namespace {

void AddExportMethods(DispatchBuilder<TQuellarQry>& b) { b.method("Export", &TQuellarQry::Export); }

}  // namespace

// Linked into every program that links the export library (its CMakeLists.txt
// forces it), so that a query reached by name answers Export.
extern "C" const bool quellar_export_query_methods_registered = (AddQueryMethodGroup(AddExportMethods), true);

}  // namespace exporting
}  // namespace quellar
