// The text worker's construction and its export loop. Each line is built in
// one reused buffer and handed to the file's own buffer, so that a row costs
// no system call.
#include "quellar/export/text_export.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "quellar/client/raw_row.h"
#include "quellar/core/character_sets.h"
#include "quellar/core/settings.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/export/detail/csv_values.h"
#include "quellar/export/detail/export_columns.h"
#include "quellar/export/detail/text_recoder.h"
#include "quellar/export/text_file.h"
#include "quellar/export/text_file_errors.h"
#include "quellar/query/column.h"
#include "quellar/query/query.h"

namespace quellar {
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

std::unique_ptr<exporting::detail::TextRecoder> TQuellarToText::MakeRecoder(const TQuellarQry& query) const {
  const Encoding* target = &Utf8Encoding();
  std::string targetName = "UTF-8";
  if (!nCodePage.isNil()) {
    const CodePage* page = nCodePage.isNumber() && nCodePage.number().isInteger()
                               ? FindCodePage(static_cast<int>(nCodePage.asInt()))
                               : nullptr;
    if (page == nullptr) {
      RaiseError(TextFileValueRecord(kTextFileEncoding, "code page " + AllTrim(CLIP2STR(nCodePage).text())));
      return nullptr;
    }
    target = &page->encoding;
    targetName = "code page " + std::to_string(page->number);
  }
  std::unique_ptr<exporting::detail::TextRecoder> recoder =
      exporting::detail::TextRecoder::Make(query, *target, targetName);
  // A connection set this library cannot convert (binary, or a rare one)
  // gives its bytes as they arrive, unless a code page was asked for.
  if (!recoder && nCodePage.isNil()) return exporting::detail::TextRecoder::AsTheyArrive(query);
  if (!recoder) {
    RaiseError(
        TextFileValueRecord(kTextFileEncoding, "character set " + exporting::detail::SourceTextsOf(query).setName));
  }
  return recoder;
}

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

  const std::vector<Value> names = exporting::detail::ExportColumnNames(*query, main->aColumns);
  const Value pictures = exporting::detail::ExportPictures(main->aPictures, names.size());

  nSubstituted = Value(0);
  std::unique_ptr<exporting::detail::TextRecoder> recoder = MakeRecoder(*query);
  if (!recoder) return Value();
  const bool csv = CaseInsensitiveEquals(cStyle.isText() ? cStyle.text() : std::string(), kCsvStyle);

  std::unique_ptr<TextFile> file = TextFile::Open(main->cFileName.text(), lAppend);
  hFile = file ? Value(file->descriptor()) : Value();

  if (main->bOnStart.isCallback()) main->bOnStart.call({self});

  std::string line;
  std::string converted;
  // A text of a field whose texts change goes in converted; what the file's
  // encoding cannot hold is reported, naming the line `number` (0 for the
  // header), and counted.
  const auto recode = [&](std::string_view text, bool changes, const std::string& name,
                          long long number) -> std::string_view {
    if (!changes) return text;
    const ConversionLoss loss = recoder->convert(text, converted);
    if (loss.count > 0) {
      const std::string where = number == 0 ? "header" : "line " + std::to_string(number);
      RaiseError(TextFileValueRecord(kTextFileCharacterLost, name + " " + where + ": " + recoder->describe(loss)));
      recoder->count(loss);
      nSubstituted = Value(static_cast<long long>(recoder->substituted()));
    }
    return converted;
  };
  const std::string qualifier = csv && cTextQualifer.empty() ? std::string("\"") : cTextQualifer;
  const auto append = [&](std::string_view text) {
    if (csv) {
      exporting::detail::AppendCsvField(line, text, qualifier, cFieldDelimiter);
    } else {
      exporting::detail::AppendQualified(line, text, qualifier);
    }
  };
  if (lAddHeader) {
    const std::vector<Column> described = ColumnsFromStructure(query->aStructure);
    const bool padRight = Q_SETPADRIGHT() && !csv;
    for (size_t k = 0; k < names.size(); ++k) {
      if (k > 0) line += cFieldDelimiter;
      // Names arrive in the connection's set like the texts.
      const std::string name = HeaderName(names[k].text(), described, k, padRight);
      append(recode(name, !recoder->passesThrough(), name, 0));
    }
    line += cRowDelimiter;
    if (file) file->Write(line);
  }

  ColumnFields columnFields(names);
  std::vector<Column> csvColumns;  // the columns of the result the CSV values are read by
  Value csvStructure;
  const ArrayData* csvFrom = nullptr;
  long long lineNumber = 0;
  while (!query->Eof()) {
    const std::vector<Value>& fields = columnFields.Of(*query);
    if (csv && query->aStructure.array() != csvFrom) {
      csvColumns = ColumnsFromStructure(query->aStructure);
      csvStructure = query->aStructure;  // held, so that no later result takes its address
      csvFrom = csvStructure.array();
    }
    // The cells of the row the buffers were read from (none for a blank row).
    const std::optional<uint64_t> read = csv ? query->BufferRow() : std::nullopt;
    const RawRow raw = read ? RawRowAt(query->hResult, *read) : RawRow();
    // Nothing has read or changed hRow since the row was read: every field
    // holds the value it was read with.
    const bool asRead = raw && query->Pending(query->hRow.hash()) != nullptr;
    line.clear();
    ++lineNumber;
    for (size_t k = 0; k < fields.size(); ++k) {
      if (k > 0) line += cFieldDelimiter;
      const size_t position = fields[k].isNumber() ? static_cast<size_t>(fields[k].asInt()) : 0;
      std::string csvText;
      Value text;
      if (csv && position > 0) {
        csvText = exporting::detail::CsvValue(*query, position, csvColumns, raw, asRead);
      } else {
        text = CLIP2STR(query->FieldGet(fields[k]), pictures.at(k + 1));
        // Joining a value that is no text into the line is the wrong-kind
        // error of "+"; its place stays empty.
        if (!text.isText()) static_cast<void>(Value(cTextQualifer) + text);
      }
      const std::string_view value = csv && position > 0 ? std::string_view(csvText) : std::string_view(text.text());
      append(recode(value, recoder->converts(position), names[k].text(), lineNumber));
    }
    line += cRowDelimiter;
    if (main->bOnRow.isCallback()) main->bOnRow.call({self, Value(lineNumber), Value(line)});
    if (file) file->Write(line);
    query->Skip();
  }

  if (main->bOnEnd.isCallback()) main->bOnEnd.call({self});
  if (file) file->Close();
  hFile = Value();
  return Value();
}

}  // namespace quellar
