// The query object's Export: a new export driver over the query itself. The
// query's header knows the driver by a forward declaration only, so the
// method, and its entry in the query's name table, live beside the driver.
#include <memory>

#include "quellar/export/export_driver.h"
#include "quellar/query/detail/query_dispatch.h"
#include "quellar/query/query.h"

namespace quellar {

std::shared_ptr<TQuellarExport> TQuellarQry::Export(const Value& type, const Value& fileName, const Value& columns,
                                                    const Value& pictures) {
  const Value self(std::static_pointer_cast<TQuellarQry>(shared_from_this()));
  return TQuellarExport::New(type, self, fileName, columns, pictures);
}

void query::detail::AddExportMethods(DispatchBuilder<TQuellarQry>& b) { b.method("Export", &TQuellarQry::Export); }

}  // namespace quellar
