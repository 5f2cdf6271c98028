// The text worker's construction and its export loop. Each line is built in
// one reused buffer and handed to the file's own buffer, so that a row costs
// no system call.
#include "export/text_export.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text.h"
#include "export/detail/export_columns.h"
#include "export/text_file.h"
#include "query/column.h"
#include "query/query.h"

namespace quellar {
inline namespace exporting {
namespace {

// What the value step hands to FieldGet for each column: the field's position
// when the name is one of the query's fields, found once per result rather
// than by name on every cell; otherwise the name itself, for which FieldGet
// reports the unknown name on every row. A callback that loads another
// result has the positions found again.
class ColumnFields {
 public:
  explicit ColumnFields(const std::vector<Value>& names) : names_(names) {}

  const std::vector<Value>& Of(TQuellarQry& query) {
    if (!resolved_ || query.aStructure.array() != structure_.array()) Resolve(query);
    return fields_;
  }

 private:
  void Resolve(TQuellarQry& query) {
    // Held, so that no later result's structure can take its address.
    structure_ = query.aStructure;
    resolved_ = true;
    fields_ = names_;
    for (Value& field : fields_) {
      if (!field.isText() || field.empty()) continue;
      const std::string wanted = Lower(field.text());
      for (int64_t position = 1; position <= query.FCount(); ++position) {
        const Value number(static_cast<long long>(position));
        if (query.FieldName(number) == wanted) {
          field = number;
          break;
        }
      }
    }
  }

  const std::vector<Value>& names_;
  std::vector<Value> fields_;
  Value structure_;
  bool resolved_ = false;
};

// Appends `text` between qualifiers, each qualifier inside it doubled (as
// RFC 4180 does with its quote), so that a reader splitting at the qualifier
// gets the text back.
void AppendQualified(std::string& line, std::string_view text, const std::string& qualifier) {
  line += qualifier;
  if (qualifier.empty()) {
    line += text;
    return;
  }
  for (size_t from = 0;;) {
    const size_t found = text.find(qualifier, from);
    line += text.substr(from, found == std::string_view::npos ? std::string_view::npos : found - from);
    if (found == std::string_view::npos) break;
    line += qualifier;
    line += qualifier;
    from = found + qualifier.size();
  }
  line += qualifier;
}

// The header name of column k: padded with blanks, or cut, to the width of
// its values when those come padded (text columns while the pad-right
// setting is on), else the name as it is. The width is that of the
// descriptor at the column's position in the list, whichever field the name
// itself belongs to.
std::string HeaderName(const std::string& name, const std::vector<Column>& described, size_t k, bool padRight) {
  if (k >= described.size() || described[k].rule != CellRule::kText || !padRight) return name;
  return PadR(name, PaddingWidth(described[k], padRight));
}

}  // namespace

std::shared_ptr<TQuellarToText> TQuellarToText::New(const std::shared_ptr<TQuellarExport>& main) {
  std::shared_ptr<TQuellarToText> worker(new TQuellarToText());
  worker->oMain = main;
  return worker;
}

Value TQuellarToText::Export() {
  // Held for the whole export: a callback may drop the caller's references.
  const std::shared_ptr<TQuellarExport> main = oMain.lock();
  if (!main || !main->oQuery.isObject()) return Value();
  const std::shared_ptr<TQuellarQry> query = main->oQuery.as<TQuellarQry>();
  if (!query) {
    RaiseMessageNotFound(Upper(main->oQuery.object()->className()) + ": ", "aStructure");
    return Value();
  }
  const Value self(std::static_pointer_cast<TQuellarToText>(shared_from_this()));

  const std::vector<Value> names = detail::ExportColumnNames(*query, main->aColumns);
  const Value pictures = detail::ExportPictures(main->aPictures, names.size());

  std::unique_ptr<TextFile> file = TextFile::Open(main->cFileName.text(), lAppend);
  hFile = file ? Value(file->descriptor()) : Value();

  if (main->bOnStart.isCallback()) main->bOnStart.call({self});

  std::string line;
  if (lAddHeader) {
    const std::vector<Column> described = ColumnsFromStructure(query->aStructure);
    const bool padRight = Q_SETPADRIGHT();
    for (size_t k = 0; k < names.size(); ++k) {
      if (k > 0) line += cFieldDelimiter;
      AppendQualified(line, HeaderName(names[k].text(), described, k, padRight), cTextQualifer);
    }
    line += cRowDelimiter;
    if (file) file->Write(line);
  }

  ColumnFields columnFields(names);
  long long lineNumber = 0;
  while (!query->Eof()) {
    const std::vector<Value>& fields = columnFields.Of(*query);
    line.clear();
    for (size_t k = 0; k < fields.size(); ++k) {
      if (k > 0) line += cFieldDelimiter;
      const Value text = CLIP2STR(query->FieldGet(fields[k]), pictures.at(k + 1));
      // Joining a value that is no text into the line is the wrong-kind
      // error of "+"; its place stays empty.
      if (!text.isText()) static_cast<void>(Value(cTextQualifer) + text);
      AppendQualified(line, text.text(), cTextQualifer);
    }
    line += cRowDelimiter;
    ++lineNumber;
    if (main->bOnRow.isCallback()) main->bOnRow.call({self, Value(lineNumber), Value(line)});
    if (file) file->Write(line);
    query->Skip();
  }

  if (main->bOnEnd.isCallback()) main->bOnEnd.call({self});
  if (file) file->Close();
  hFile = Value();
  return Value();
}

}  // namespace exporting
}  // namespace quellar
