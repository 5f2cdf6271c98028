/*
 * Reads a query's character set from its server connection and marks the text fields from the
 * collations of its stored result.
 */
#include "quellar/export/detail/source_texts.h"

#include "quellar/client/connect.h"
#include "quellar/client/structure.h"
#include "quellar/server/server.h"

namespace quellar::exporting::detail {

SourceTexts SourceTextsOf(const TQuellarQry& query) {
  SourceTexts source;
  if (const std::shared_ptr<TQuellarSrv> server = query.oServer.lock()) {
    source.setName = ConnectionCharacterSet(server->hMysql);
  }
  // setName itself stays empty when the default is looked up.
  source.set = FindCharacterSet(source.setName.empty() ? "utf8mb4" : source.setName);
  for (const int collation : ResultCollations(query.hResult))
    source.textFields.push_back(collation != kBinaryCollation);
  return source;
}

}  // namespace quellar::exporting::detail
