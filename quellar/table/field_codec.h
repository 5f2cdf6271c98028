// How a value becomes the bytes of a field in the record: which kinds each
// field type accepts and the exact text it gets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quellar/core/number.h"
#include "quellar/core/value.h"
#include "quellar/table/field_descriptor.h"
#include "quellar/table/memo_file.h"

namespace quellar::table {

enum class StoreStatus {
  kStored,
  kNoField,          ///< no current record, or the position names no field: nothing changes
  kWrongKind,        ///< the field refuses values of this kind; its bytes are unchanged
  kTooWide,          ///< the number does not fit; the field holds asterisks
  kMemoWriteFailed,  ///< the memo file could not be written; the field is unchanged
  kMemoFull,  ///< the memo file's 32-bit block numbers end before the text's: nothing written, the field unchanged
  kLeft,      ///< the bytes are not in a form the field takes as they are; nothing written
};

/// Fills the `field.length` bytes at `dest` with the blank form of a new
/// record: blanks, except zero bytes for 4-byte memo, T and @ fields.
void BlankField(const FieldDescriptor& field, char* dest);

/// Writes `value` into the field's bytes at `dest`. Text goes to C (cut or
/// padded with blanks) and M (a non-empty text is stored in `memo`, the field
/// takes its block number); numbers to N, dates to D (YYYYMMDD), logicals to
/// L (T or F). Every other pairing, NIL included, is refused. `memo` may be
/// null only for a table without memo fields.
StoreStatus EncodeField(const FieldDescriptor& field, const Value& value, char* dest, MemoFile* memo);

/// Writes the bytes of a text as EncodeField writes a text value holding
/// them: C fields cut or pad it, M fields store it in `memo`; every other
/// type refuses it.
StoreStatus EncodeText(const FieldDescriptor& field, std::string_view text, char* dest, MemoFile* memo);

/// Writes a number given as its decimal text straight into an N field, when
/// the text is the one the field shows for the number it reads as: an
/// optional "-", the integer digits without leading zeros (a lone 0 when the
/// integer part is 0), and, for a field with decimals, the point and exactly
/// that many digits; not a zero with a sign; no longer than the field, and
/// the field leaves room for its point. The text then goes in right-aligned,
/// which are the bytes EncodeField writes for that number. Returns false,
/// and writes nothing, for every other text or field.
bool EncodeNumberText(const FieldDescriptor& field, std::string_view text, char* dest);

/// Writes a date given as its eight digits YYYYMMDD straight into a D field,
/// when they name a day of the calendar (Date::IsCalendarDay): the bytes
/// EncodeField writes for that date. Returns false, and writes nothing, for
/// other texts or fields.
bool EncodeDateDigits(const FieldDescriptor& field, std::string_view digits, char* dest);

/// How a field's bytes are given without a value.
enum class CellForm : uint8_t {
  kText,        ///< a text's bytes (EncodeText)
  kNumberText,  ///< a number's decimal text (EncodeNumberText)
  kDateDigits,  ///< a date's digits YYYYMMDD (EncodeDateDigits)
  kLogical,     ///< "T" or "F", which an L field takes as a logical value
};

/// One field's bytes and their form.
struct CellBytes {
  CellForm form = CellForm::kText;
  std::string_view bytes;
};

/// Writes a field from bytes in their form, as EncodeField writes the value
/// they stand for: a text as EncodeText; a number text, date digits or a
/// logical where their function writes them, else kLeft (a logical is left
/// by every field but L, which are refused its value), nothing written.
StoreStatus EncodeCell(const FieldDescriptor& field, const CellBytes& cell, char* dest, MemoFile* memo);

/// The text of a number in an N field of `width` and `decimals`, rounded half
/// away from zero. A negative number whose integer part is 0 goes without
/// that 0 ("-.99999") when it needs the byte, which keeps its decimals. A
/// number whose decimals do not all fit gets as many as fit
/// (none, and no point, when only its integer part fits); none when its
/// integer part alone is wider than the field, and whenever decimals are
/// above 0 and not below width - 1. Exact digits (DECIMAL, BIGINT, texts of
/// digits) are written as they are; a binary double's fraction digits past
/// its 16th significant digit are zeros, as it holds no more.
std::optional<std::string> NumberFieldText(const Number& number, int width, int decimals);

}  // namespace quellar::table
