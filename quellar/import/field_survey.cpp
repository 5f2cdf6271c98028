#include "quellar/import/field_survey.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "quellar/core/text_converter.h"
#include "quellar/table/dbf_reader.h"

namespace quellar::importing::detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether digits without leading zeros stand for a larger number than
// `limit`, digits likewise.
bool Exceeds(std::string_view digits, std::string_view limit) {
  return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

// A number's text as the reader gives it: an optional sign, digits with at
// most one point, an optional exponent.
void MeasureNumber(std::string_view text, bool integerField, ColumnSurvey& survey) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  while (at < text.size() && text[at] == '0') ++at;
  const size_t first = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  const std::string_view digits = text.substr(first, at - first);
  if (at < text.size() && text[at] == '.') {
    survey.irregular = survey.irregular || integerField;
    for (++at; at < text.size() && IsDigit(text[at]);) ++at;
  }
  survey.irregular = survey.irregular || at != text.size();
  survey.negative = survey.negative || negative;
  survey.integerDigits = std::max(survey.integerDigits, static_cast<unsigned>(digits.size()));
  if (integerField) {
    survey.beyondBigint =
        survey.beyondBigint || Exceeds(digits, negative ? "9223372036854775808" : "9223372036854775807");
    survey.beyondUnsignedBigint = survey.beyondUnsignedBigint || negative || Exceeds(digits, "18446744073709551615");
  }
}

// Counts the characters of texts in one encoding.
class CharacterCounter {
 public:
  explicit CharacterCounter(const Encoding* encoding) {
    if (encoding == nullptr || encoding->maxBytes == 1) return;
    utf8_ = encoding->sameAs(Utf8Encoding());
    if (!utf8_) toUtf8_ = TextConverter::Make(*encoding, Utf8Encoding());
  }

  uint64_t count(std::string_view text) {
    if (toUtf8_) {
      scratch_.clear();
      toUtf8_->Convert(text, scratch_);
      text = scratch_;
    } else if (!utf8_) {
      return text.size();
    }
    // Every byte but the continuation bytes starts a character.
    return static_cast<uint64_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

 private:
  bool utf8_ = false;
  std::unique_ptr<TextConverter> toUtf8_;  // for the other encodings of more than a byte
  std::string scratch_;
};

// Whether the text memos fit TEXT, read by their pointers alone: texts lie
// one after another in the order of their blocks, so the blocks up to the
// next pointer (or the file's end) bound each; a text whose pointer does not
// rise is read itself.
class MemoBound {
 public:
  MemoBound(const table::DbfReader& reader, const SurveyPlan& plan)
      : columns_(plan.textMemoColumns), room_(plan.textRoom), blockSize_(reader.memoBlockSize()) {
    done_ = columns_.empty() || reader.memoFileSize() <= room_;
  }

  bool done() const { return done_; }
  bool fits() const { return fits_; }

  // Takes the current record's pointers; false when a text could not be read.
  bool take(table::DbfReader& reader) {
    for (const size_t column : columns_) {
      const std::optional<uint32_t> block = reader.memoBlock(column);
      if (!block) continue;
      if (seen_ && *block > previous_ && (*block - previous_) * blockSize_ > room_) return stop();
      if (seen_ && *block <= previous_) {
        const std::optional<std::string_view> text = reader.value(column);
        if (reader.failed()) return false;
        if (text && text->size() > room_) return stop();
      }
      previous_ = *block;
      seen_ = true;
    }
    return true;
  }

  // After the last record: the last text reaches at most to the file's end.
  void finish(const table::DbfReader& reader) {
    if (!done_ && seen_ && reader.memoFileSize() - previous_ * blockSize_ > room_) fits_ = false;
    done_ = true;
  }

 private:
  bool stop() {
    fits_ = false;
    done_ = true;
    return true;
  }

  const std::vector<size_t>& columns_;
  uint64_t room_;
  uint64_t blockSize_;
  // The last pointer taken (a plain number and a flag: GCC takes an
  // optional's payload here for one that may be read uninitialized).
  uint64_t previous_ = 0;
  bool seen_ = false;
  bool done_ = false;
  bool fits_ = true;
};

}  // namespace

std::optional<TableSurvey> SurveyTable(const std::string& file, const SurveyPlan& plan) {
  TableSurvey survey;
  survey.columns.resize(plan.measures.size());
  std::vector<size_t> measured;
  for (size_t i = 0; i < plan.measures.size(); ++i) {
    if (plan.measures[i] != Measure::kNone) measured.push_back(i);
  }
  if (measured.empty() && plan.textMemoColumns.empty()) return survey;
  std::unique_ptr<table::DbfReader> reader = table::DbfReader::Open(file);
  if (!reader) return std::nullopt;
  MemoBound memos(*reader, plan);
  if (measured.empty() && memos.done()) return survey;

  CharacterCounter characters(plan.textEncoding);
  while ((!measured.empty() || !memos.done()) && reader->next()) {
    if (!memos.done() && !memos.take(*reader)) return std::nullopt;
    if (reader->deleted() && !plan.includeDeleted) continue;
    for (const size_t column : measured) {
      const std::optional<std::string_view> value = reader->value(column);
      if (reader->failed()) return std::nullopt;
      if (!value) continue;
      ColumnSurvey& s = survey.columns[column];
      if (plan.measures[column] == Measure::kNumber) {
        MeasureNumber(*value, reader->columns()[column]->descriptor.decimals == 0, s);
      } else {
        s.characters = std::max(s.characters, characters.count(*value));
      }
    }
  }
  if (reader->failed()) return std::nullopt;
  memos.finish(*reader);
  survey.memoTextsFitText = memos.fits();
  return survey;
}

}  // namespace quellar::importing::detail
