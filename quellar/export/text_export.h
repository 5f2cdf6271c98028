// TQuellarToText: the export worker of type 1, the default. It writes the
// rows of a query from its current one to its end into a delimited text
// file: one line per row, an optional header line of column names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/export/detail/text_recoder.h"
#include "quellar/export/export_driver.h"

namespace quellar {

/// The cStyle of the CSV look.
inline constexpr const char* kCsvStyle = "csv";

class TQuellarToText : public TQuellarExport {
 public:
  // Members, in declaration order, with the values New gives them. The
  // export reads each one at the moment it uses it, so a callback that
  // changes one changes the lines after it.
  std::string cRowDelimiter = "\r\n";  ///< written after every line, the header line included
  std::string cTextQualifer;           ///< written before and after every value and header name
  std::string cFieldDelimiter = ";";   ///< written between two values of a line
  bool lAppend = false;                ///< true: add the lines at the end of the file; false: rewrite it
  bool lAddHeader = false;             ///< true: a header line of column names comes first
  /// The code page of the file's texts, by its number (as TQuellarToDbf's
  /// nCodePage); NIL for UTF-8. Every text of a text column, and the header
  /// names, go in converted from the connection's character set.
  Value nCodePage;
  /// NIL (or any other text) for the worker's own look; "csv" (in any case)
  /// for the look CSV readers expect.
  Value cStyle;
  /// The characters the last export replaced by a substitute ("?" in a code
  /// page, U+FFFD in UTF-8); 0 before the first export.
  Value nSubstituted = Value(0);
  /// The descriptor of the open file while Export writes it; NIL otherwise,
  /// and NIL throughout an export whose file could not be opened. The lines
  /// pass through a buffer, so bytes written to it directly come first.
  Value hFile;

  /// Makes the worker of `main`; the file is not touched.
  static std::shared_ptr<TQuellarToText> New(const std::shared_ptr<TQuellarExport>& main);

  /// Writes the lines and returns NIL. It reads oQuery, aColumns, aPictures,
  /// cFileName and the callbacks from the driver now:
  ///  - columns: aColumns, or when it is empty the names of all the query's
  ///    fields in field order; pictures: aPictures resized in place to one
  ///    per column when it is an array of another length, else none;
  ///  - the file cFileName, as given, is created when missing, then emptied,
  ///    or with lAppend written from its end; bOnStart(worker);
  ///  - with lAddHeader, the header line: each name between qualifiers;
  ///    the name of a column whose values come padded (a text column while
  ///    Q_SETPADRIGHT is on) is padded with blanks or cut to the width of
  ///    those values, taken from the descriptor at the column's position in
  ///    the list; every other name stays as it is;
  ///  - per row until Eof: each column's value as FieldGet(name) gives it,
  ///    through CLIP2STR(value, picture), between qualifiers, joined by the
  ///    field delimiter and ended by the row delimiter; bOnRow(worker, line
  ///    number from 1, line); the line is written; Skip;
  ///  - bOnEnd(worker); the file is closed.
  /// With a qualifier, each qualifier inside a value or name is doubled, so
  /// that a reader of qualified fields (RFC 4180) gets it back; without one,
  /// values are written as they are, so a delimiter or line end inside a
  /// value splits it for a reader. A value that CLIP2STR leaves no text (NIL
  /// for an unknown column) raises the wrong-kind error of joining it and
  /// leaves its place empty.
  ///
  /// Texts: every text of a text column (binary columns go as their bytes)
  /// and every header name is converted from the connection's character set
  /// into UTF-8 or the code page nCodePage. A character the target cannot
  /// hold raises TEXTFILE/1020 with the operation "<column> line <n>: U+00E9
  /// (é) not in code page 437"; when the handler returns, the value goes in
  /// with a substitute, which nSubstituted counts. A page that is not
  /// offered, or one chosen for a connection set this library cannot
  /// convert, raises TEXTFILE/1014 and ends the export before the file is
  /// touched; without a page chosen, the texts of such a set (binary, or
  /// one of the rare sets CharacterSets() lacks) go as they arrive.
  ///
  /// With cStyle "csv", the lines are what CSV readers and the server's
  /// LOAD DATA take: the values as CsvValue (detail/csv_values.h) gives
  /// them, without pictures or padding (the header names too), each one
  /// between qualifiers only when it holds the field delimiter, the
  /// qualifier, a carriage return or a line feed; the qualifier is a double
  /// quote while cTextQualifer is empty. The delimiters are the members'.
  ///
  /// A file that cannot be opened raises TEXTFILE/1001 naming it (and
  /// retries when the handler asks); the export then goes on without a
  /// file: the callbacks are called with the lines that would have been
  /// written and the query still reaches its end. A failed write or close
  /// raises TEXTFILE/1011 naming the file, once per export.
  ///
  /// Without a driver, or with a driver whose oQuery is no object, nothing
  /// happens; an object that is no query object gets "Message not found"
  /// for aStructure.
  Value Export() override;

  std::string_view className() const override { return "TQuellarToText"; }

 protected:
  TQuellarToText() = default;
  const Dispatch& dispatchTable() const override;

 private:
  /// The conversion of the query's texts into the file's encoding; null,
  /// after TEXTFILE/1014, when there is none.
  std::unique_ptr<exporting::detail::TextRecoder> MakeRecoder(const TQuellarQry& query) const;
};

}  // namespace quellar
