/*
 * Pairs the connection's character set with a target encoding and words the losses of a
 * conversion. Make gives null when either the set or a converter for the pair is lacking.
 */
#include "quellar/export/detail/text_recoder.h"

#include <utility>

namespace quellar::exporting::detail {

std::unique_ptr<TextRecoder> TextRecoder::Make(const TQuellarQry& query, const Encoding& target,
                                               std::string targetName) {
  std::unique_ptr<TextRecoder> recoder(new TextRecoder());
  recoder->targetName_ = std::move(targetName);
  recoder->source_ = SourceTextsOf(query);
  if (recoder->source_.set == nullptr) return nullptr;
  recoder->converter_ = TextConverter::Make(recoder->source_.set->encoding, target);
  if (!recoder->converter_) return nullptr;
  return recoder;
}

std::unique_ptr<TextRecoder> TextRecoder::AsTheyArrive(const TQuellarQry& query) {
  std::unique_ptr<TextRecoder> recoder(new TextRecoder());
  recoder->source_ = SourceTextsOf(query);
  // The inline members dereference converter_ unchecked, so one is needed here too; UTF-8 on both
  // sides is used whatever the source set is.
  recoder->converter_ = TextConverter::Make(Utf8Encoding(), Utf8Encoding());
  return recoder;
}

std::string TextRecoder::describe(const ConversionLoss& loss) const {
  if (!loss.first) return {};
  const std::string lost = DescribeLostCharacter(*loss.first);
  // An undefined byte is a fault of the source text, so the connection's set is named instead of
  // the target.
  return loss.first->undefinedByte ? lost + " not in character set " + source_.setName
                                   : lost + " not in " + targetName_;
}

}  // namespace quellar::exporting::detail
