/*
 * Chooses the table's code page and turns texts into it through one TextRecoder. Plan settles page
 * and recoder together, so a missing recoder_ means that texts, widths and names stay as they
 * arrive. Converting and counting are separate steps: a trial conversion leaves the count alone,
 * and a reported loss is added to it afterwards.
 */
#include "quellar/export/detail/dbf_texts.h"

#include <utility>

#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"

#include "quellar/table/table_errors.h"
#include "quellar/table/work_areas.h"

namespace quellar::exporting::detail {

std::optional<DbfTexts> DbfTexts::Plan(const TQuellarQry& query, const Value& chosen) {
  DbfTexts texts;
  const CodePage* page = nullptr;
  if (chosen.isNil()) {
    // Without a choice the table keeps the texts as they arrive and names
    // their set's page when there is one.
    const CharacterSet* set = SourceTextsOf(query).set;
    page = set != nullptr ? FindCodePage(set->codePage) : nullptr;
    // Returned without a recoder and with driver byte 0, so converts() is false for every field.
    if (page == nullptr) return texts;
  } else {
    // The integer test comes before asInt, so a fraction is refused rather than cut to a page
    // number.
    page = chosen.isNumber() && chosen.number().isInteger() ? FindCodePage(static_cast<int>(chosen.asInt())) : nullptr;
    if (page == nullptr) {
      table::RaiseTableError(table::TableError::kBadArgument, "code page " + AllTrim(CLIP2STR(chosen).text()));
      return std::nullopt;
    }
  }
  std::unique_ptr<TextRecoder> recoder =
      TextRecoder::Make(query, page->encoding, "code page " + std::to_string(page->number));
  if (!recoder) {
    table::RaiseTableError(table::TableError::kBadArgument, "character set " + SourceTextsOf(query).setName);
    return std::nullopt;
  }
  texts.driver_ = page->driver;
  texts.pageMaxBytes_ = page->encoding.maxBytes;
  texts.recoder_ = std::move(recoder);
  return texts;
}

// Rounds up to whole characters: with 4 bytes per character in the set and 1 in the page, length
// 10 gives (10 + 3) / 4 = 3.
int64_t DbfTexts::width(size_t position, int64_t length) const {
  if (!converts(position)) return length;
  const int64_t perCharacter = recoder_->source().set->encoding.maxBytes;
  return (length + perCharacter - 1) / perCharacter * pageMaxBytes_;
}

// Dereferences recoder_ unchecked, so converts() must have been true, as BytesOf makes sure.
bool DbfTexts::tryConvert(std::string_view text, std::string& out) { return recoder_->convert(text, out).count == 0; }

void DbfTexts::convert(std::string_view text, std::string& out, size_t field, uint64_t record) {
  const ConversionLoss loss = recoder_->convert(text, out);
  if (loss.count == 0) return;
  table::RaiseTableError(
      table::TableError::kCharacterLost,
      table::FieldName(field) + " record " + std::to_string(record) + ": " + recoder_->describe(loss));
  // Reached only when the report returns; `out` already holds the substitutes.
  recoder_->count(loss);
}

std::string DbfTexts::fieldName(const std::string& name) {
  if (!recoder_ || recoder_->passesThrough()) return name;
  std::string converted;
  const ConversionLoss loss = recoder_->convert(name, converted);
  if (loss.count > 0) {
    table::RaiseTableError(table::TableError::kCharacterLost, "field " + name + ": " + recoder_->describe(loss));
    recoder_->count(loss);
  }
  return converted;
}

}  // namespace quellar::exporting::detail
