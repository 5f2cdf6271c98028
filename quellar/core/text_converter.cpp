// Single-byte encodings, the most common targets, are converted by tables
// that the C library fills once per converter, and UTF-8 is read and written
// by hand: the per-character cost is then a table look-up, and a run of ASCII
// bytes is copied in one piece. Double-byte encodings go through iconv on
// every call.
#include "quellar/core/text_converter.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace quellar {
namespace {

constexpr size_t kMaxUtf8 = 4;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

iconv_t Open(std::string_view to, std::string_view from) {
  return iconv_open(std::string(to).c_str(), std::string(from).c_str());
}

// iconv_open answers a failure with the handle (iconv_t)-1.
bool Opened(iconv_t cd) { return reinterpret_cast<std::intptr_t>(cd) != -1; }

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character at the start of `text` (not empty) and its length in bytes;
// length 0 when the bytes there are no well-formed UTF-8 character (a stray
// continuation byte, an overlong form, a surrogate, a cut sequence).
struct Utf8Character {
  char32_t codePoint;
  size_t length;
};

Utf8Character ReadUtf8(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {lead, 0};
  }
  if (text.size() < length) return {lead, 0};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {lead, 0};
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < least || c > kMaxCodePoint || (c >= 0xD800 && c <= 0xDFFF)) return {lead, 0};
  return {c, length};
}

// The characters of every byte of a single-byte encoding, the encoding's
// own bytes over the converter's; false when the C library has no
// converter for it.
bool ByteCharacters(const Encoding& encoding, std::array<char32_t, 256>& table, char32_t undefined) {
  iconv_t cd = Open("UTF-8", encoding.converterName);
  if (!Opened(cd)) return false;
  for (size_t b = 0; b < table.size(); ++b) {
    char in = static_cast<char>(b);
    char out[kMaxUtf8 * 2];
    char* inPtr = &in;
    size_t inLeft = 1;
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // A converter that combines characters (1255's letters and points) holds
    // a letter back until it knows what follows.
    if (done != static_cast<size_t>(-1)) done = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    const std::string_view utf8(out, sizeof out - outLeft);
    const Utf8Character c = done == static_cast<size_t>(-1) || utf8.empty() ? Utf8Character{0, 0} : ReadUtf8(utf8);
    table[b] = c.length == utf8.size() && c.length > 0 ? c.codePoint : undefined;
  }
  iconv_close(cd);
  for (const ByteRun& run : encoding.ownBytes) {
    for (size_t i = 0; i < run.count; ++i) table[run.first + i] = run.codePoint + static_cast<char32_t>(i);
  }
  return true;
}

}  // namespace

std::string DescribeLostCharacter(const LostCharacter& lost) {
  char name[32];
  if (lost.undefinedByte) {
    std::snprintf(name, sizeof name, "byte 0x%02X", static_cast<unsigned>(lost.codePoint));
    return name;
  }
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(lost.codePoint));
  std::string text = name;
  // Control characters are named by their number alone.
  if (lost.codePoint >= 0x20 && !(lost.codePoint >= 0x7F && lost.codePoint < 0xA0)) {
    text += " (";
    AppendUtf8(lost.codePoint, text);
    text += ")";
  }
  return text;
}

std::unique_ptr<TextConverter> TextConverter::Make(const Encoding& from, const Encoding& to) {
  std::unique_ptr<TextConverter> converter(new TextConverter());
  converter->substitute_ = to.converterName == Utf8Encoding().converterName ? kReplacementCharacter : "?";
  converter->passThrough_ = from.sameAs(to);
  if (converter->passThrough_) return converter;
  if (!converter->buildDecoder(from) || !converter->buildEncoder(to)) return nullptr;
  return converter;
}

TextConverter::~TextConverter() {
  if (decoder_ != nullptr) iconv_close(static_cast<iconv_t>(decoder_));
  if (encoder_ != nullptr) iconv_close(static_cast<iconv_t>(encoder_));
}

bool TextConverter::buildDecoder(const Encoding& from) {
  if (from.converterName == Utf8Encoding().converterName) {
    decodeSide_ = Side::kUtf8;
    return true;
  }
  if (from.maxBytes == 1) {
    decodeSide_ = Side::kTable;
    if (!ByteCharacters(from, decodeTable_, kUndefined)) return false;
    for (char32_t b = 0; b < 0x80; ++b) asciiDecoded_ = asciiDecoded_ && decodeTable_[b] == b;
    return true;
  }
  decodeSide_ = Side::kLibrary;
  asciiDecoded_ = false;
  iconv_t cd = Open("UTF-8", from.converterName);
  if (!Opened(cd)) return false;
  decoder_ = cd;
  return true;
}

bool TextConverter::buildEncoder(const Encoding& to) {
  if (to.converterName == Utf8Encoding().converterName) {
    encodeSide_ = Side::kUtf8;
    return true;
  }
  if (to.maxBytes == 1) {
    encodeSide_ = Side::kTable;
    std::array<char32_t, 256> characters{};
    if (!ByteCharacters(to, characters, kUndefined)) return false;
    encodePages_.resize(256);
    // From the highest byte down, so that a character two bytes share is
    // written as the lower one.
    for (size_t b = characters.size(); b-- > 0;) {
      const char32_t c = characters[b];
      if (c > 0xFFFF) continue;  // kUndefined included
      std::unique_ptr<BytePage>& page = encodePages_[c >> 8];
      if (!page) {
        page = std::make_unique<BytePage>();
        page->fill(-1);
      }
      (*page)[c & 0xFF] = static_cast<int16_t>(b);
    }
    for (char32_t b = 0; b < 0x80; ++b) asciiEncoded_ = asciiEncoded_ && characters[b] == b;
    return true;
  }
  encodeSide_ = Side::kLibrary;
  asciiEncoded_ = false;
  iconv_t cd = Open(to.converterName, "UTF-8");
  if (!Opened(cd)) return false;
  encoder_ = cd;
  return true;
}

bool TextConverter::encodeTable(char32_t codePoint, std::string& out) const {
  if (codePoint > 0xFFFF) return false;
  const BytePage* page = encodePages_[codePoint >> 8].get();
  if (page == nullptr || (*page)[codePoint & 0xFF] < 0) return false;
  out += static_cast<char>((*page)[codePoint & 0xFF]);
  return true;
}

void TextConverter::lose(const LostCharacter& lost, std::string& out, ConversionLoss& loss) const {
  if (loss.count++ == 0) loss.first = lost;
  out += substitute_;
}

void TextConverter::encodeUtf8(std::string_view utf8, std::string& out, ConversionLoss& loss) {
  if (encodeSide_ == Side::kLibrary) {
    const auto cd = static_cast<iconv_t>(encoder_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    while (inLeft > 0) {
      const size_t start = out.size();
      // Room for the longest result of what is left, and one reset sequence.
      out.resize(start + inLeft * kMaxUtf8 + 8);
      char* outPtr = out.data() + start;
      size_t outLeft = out.size() - start;
      const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
      const int failure = done == static_cast<size_t>(-1) ? errno : 0;
      out.resize(out.size() - outLeft);
      if (failure == 0 || failure == E2BIG || inLeft == 0) continue;
      // EILSEQ or EINVAL: a character the target has no bytes for, or bytes
      // that are no character.
      const Utf8Character c = ReadUtf8(std::string_view(in, inLeft));
      lose({c.codePoint, c.length == 0}, out, loss);
      const size_t skipped = c.length == 0 ? 1 : c.length;
      in += skipped;
      inLeft -= skipped;
    }
    return;
  }
  for (size_t at = 0; at < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80 && asciiEncoded_) {
      size_t end = at + 1;
      while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
      out.append(utf8, at, end - at);
      at = end;
      continue;
    }
    const Utf8Character c = ReadUtf8(utf8.substr(at));
    if (c.length == 0) {
      lose({lead, true}, out, loss);
      ++at;
      continue;
    }
    if (encodeSide_ == Side::kUtf8) {
      out.append(utf8, at, c.length);
    } else if (!encodeTable(c.codePoint, out)) {
      lose({c.codePoint, false}, out, loss);
    }
    at += c.length;
  }
}

ConversionLoss TextConverter::Convert(std::string_view text, std::string& out) {
  ConversionLoss loss;
  if (passThrough_) {
    out += text;
    return loss;
  }
  switch (decodeSide_) {
    case Side::kUtf8:
      encodeUtf8(text, out, loss);
      break;
    case Side::kTable: {
      // Into a target of the library, the characters gather in UTF-8 and go
      // out in one call, before each substitute and at the end.
      const bool gather = encodeSide_ == Side::kLibrary;
      pivot_.clear();
      for (size_t at = 0; at < text.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80 && asciiDecoded_ && asciiEncoded_) {
          size_t end = at + 1;
          while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
          (gather ? pivot_ : out).append(text, at, end - at);
          at = end - 1;
          continue;
        }
        const char32_t c = decodeTable_[byte];
        if (c == kUndefined) {
          if (gather) {
            encodeUtf8(pivot_, out, loss);
            pivot_.clear();
          }
          lose({byte, true}, out, loss);
        } else if (gather || encodeSide_ == Side::kUtf8) {
          AppendUtf8(c, gather ? pivot_ : out);
        } else if (!encodeTable(c, out)) {
          lose({c, false}, out, loss);
        }
      }
      if (gather) encodeUtf8(pivot_, out, loss);
      break;
    }
    case Side::kLibrary: {
      const auto cd = static_cast<iconv_t>(decoder_);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char* in = const_cast<char*>(text.data());
      size_t inLeft = text.size();
      pivot_.clear();
      while (inLeft > 0) {
        const size_t start = pivot_.size();
        pivot_.resize(start + inLeft * kMaxUtf8 + 8);
        char* outPtr = pivot_.data() + start;
        size_t outLeft = pivot_.size() - start;
        const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int failure = done == static_cast<size_t>(-1) ? errno : 0;
        pivot_.resize(pivot_.size() - outLeft);
        if (failure == 0 || failure == E2BIG || inLeft == 0) continue;
        // A byte the source does not define: what came before it goes out
        // first, so that the substitute stands in its place.
        encodeUtf8(pivot_, out, loss);
        pivot_.clear();
        lose({static_cast<unsigned char>(*in), true}, out, loss);
        ++in;
        --inLeft;
      }
      encodeUtf8(pivot_, out, loss);
      break;
    }
  }
  return loss;
}

}  // namespace quellar
