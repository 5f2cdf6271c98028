// TQuellarRow: a detached copy of a query object's current row. Its fields
// read and assign as members without touching the query's buffers; the query
// copies them back when it saves, while it holds the row object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/core/object.h"
#include "quellar/core/value.h"

namespace quellar {

class TQuellarQry;

class TQuellarRow : public Object {
 public:
  // Members, in the order of the class definition.
  Value uRow;     ///< the current values: a copy of the query's hRow when made
  Value uOldRow;  ///< the values as read: a copy of the query's hOldRow when made
  /// The query the row came from. The query holds its row object in oRow
  /// until it lets it go (GetRowObj, GetBlankRow, Save, End).
  std::shared_ptr<TQuellarQry> oQuery;
  int64_t nRecno = 0;  ///< the query's nRecNo when made; not read by the library

  /// A row object over the query's current buffers; null without a query.
  static std::shared_ptr<TQuellarRow> New(const std::shared_ptr<TQuellarQry>& query);
  /// Replaces the query's hRow and hOldRow with copies of uRow and uOldRow,
  /// whatever row the query is on; its typed reads then tell NULL by the
  /// cells of the row this object was made over.
  void SetData();

  /// By column, from 0: the cells of the row the object was made over, as
  /// the server sent them (nothing for NULL), for the condition that finds
  /// that row again.
  const std::vector<std::optional<std::string>>& Cells() const { return cells_; }

  std::string_view className() const override { return "TQuellarRow"; }

 protected:
  TQuellarRow() = default;
  const Dispatch& dispatchTable() const override;
  /// A field name reads uRow, or assigns it when the message carries a
  /// value (stored as given). Every other message goes to the query with its
  /// first argument only: an assignment as "_" + name, a call with "()"
  /// removed from the name.
  Value unknownMessage(std::string_view name, Args& args) override;

 private:
  std::vector<std::optional<std::string>> cells_;
};

}  // namespace quellar
