// The texts of an export on their way from the connection's character set
// into the encoding of the file: each text of a text column converted, the
// characters the target cannot hold counted, and binary columns left as
// the bytes they are.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "quellar/core/character_sets.h"
#include "quellar/core/text_converter.h"
#include "quellar/export/detail/source_texts.h"
#include "quellar/query/query.h"

namespace quellar::exporting::detail {

class TextRecoder {
 public:
  /// The texts of `query` into `target`, which reports name as
  /// `targetName` ("code page 437", "UTF-8"); null when the connection's set
  /// is one this library cannot convert (SourceTextsOf names it).
  static std::unique_ptr<TextRecoder> Make(const TQuellarQry& query, const Encoding& target, std::string targetName);
  /// The texts of `query` as they arrive, for a connection set this
  /// library cannot convert when no code page was asked for.
  static std::unique_ptr<TextRecoder> AsTheyArrive(const TQuellarQry& query);

  const SourceTexts& source() const { return source_; }

  /// Whether the texts of field `position` (1-based, of the query's result)
  /// change on their way: the field holds texts and the target is not the
  /// connection's set itself. Positions outside the result hold none.
  bool converts(size_t position) const {
    return !converter_->passesThrough() && position >= 1 && source_.isText(position - 1);
  }
  /// Whether every text passes as it is.
  bool passesThrough() const { return converter_->passesThrough(); }

  /// `text` converted into `out` (emptied first), and what was lost.
  ConversionLoss convert(std::string_view text, std::string& out) {
    out.clear();
    return converter_->Convert(text, out);
  }

  /// What a loss says in a report: "U+00E9 (é) not in code page 437" for a
  /// character the target lacks, "byte 0x81 not in character set sjis" for
  /// a byte the connection's set defines no character for.
  std::string describe(const ConversionLoss& loss) const;

  /// The characters replaced by a substitute so far, counted by the caller
  /// through count().
  size_t substituted() const { return substituted_; }
  void count(const ConversionLoss& loss) { substituted_ += loss.count; }

 private:
  TextRecoder() = default;

  SourceTexts source_;
  std::unique_ptr<TextConverter> converter_;
  std::string targetName_;
  size_t substituted_ = 0;
};

}  // namespace quellar::exporting::detail
