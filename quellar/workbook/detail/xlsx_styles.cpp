/*
 * Turns sets of cell attributes into numbered cell formats and writes these as the workbook's
 * styles XML. entry() looks a style up and, if it is new, has numberFormat() and border() number
 * their parts before it searches the formats made so far for an equal one. Numbers are positions
 * in lists that only grow, so one handed out stays valid. Position 0 of the borders and formats
 * means nothing set and is filled by the constructor. xml() writes the lists as they stand, so it
 * has to come after the last entry() whose number is used.
 */
#include "quellar/workbook/detail/xlsx_styles.h"

#include <variant>

#include "quellar/core/text.h"
#include "quellar/workbook/detail/xml_text.h"

namespace quellar::workbook::detail {
namespace {

// The file format keeps the numbers below this for built-in formats, so a custom code's number is
// this plus its position in formats_.
constexpr uint32_t kFirstCustomFormat = 164;

// The names are string literals, so an Entry can keep the bare pointer. Null, for a value not
// listed, leaves the horizontal alignment out of the file.
const char* AlignmentName(int alignment) {
  switch (alignment) {
    case kAlignLeft:
      return "left";
    case kAlignCenter:
      return "center";
    case kAlignRight:
      return "right";
    case kAlignFill:
      return "fill";
    case kAlignJustify:
      return "justify";
    case kAlignCenterAcrossSelection:
      return "centerContinuous";
    case kAlignDistributed:
      return "distributed";
    default:
      return nullptr;
  }
}

// The file's name of a border line; null for none.
const char* LineName(const BorderLine& line) {
  // Weight has a say only in continuous and dashed lines; a dotted or double line has one name at
  // every weight.
  const bool heavy = line.weight == kWeightMedium || line.weight == kWeightThick;
  switch (line.lineStyle) {
    case kLineContinuous:
      switch (line.weight) {
        case kWeightHairline:
          return "hair";
        case kWeightMedium:
          return "medium";
        case kWeightThick:
          return "thick";
        default:
          return "thin";
      }
    case kLineDash:
      return heavy ? "mediumDashed" : "dashed";
    case kLineDot:
      return "dotted";
    case kLineDouble:
      return "double";
    default:
      return nullptr;
  }
}

// An attribute that is not set reads as false, just like one set to false, so both lead to the
// same entry.
bool IsSet(const Style& style, Attribute a) {
  const auto& v = Get(style, a);
  return v && std::get<bool>(*v);
}

// Writes only the opening tag: the caller adds exactly `count` children and the closing tag.
std::string Count(const char* element, size_t count) {
  return "<" + std::string(element) + " count=\"" + std::to_string(count) + "\">";
}

}  // namespace

XlsxStyles::XlsxStyles() {
  // This text must stay byte for byte what border() builds for a style without lines; otherwise
  // such a style would get a second, equal border instead of 0.
  borders_.emplace_back("<border><left/><right/><top/><bottom/><diagonal/></border>");
  byBorder_[borders_.front()] = 0;
  entries_.emplace_back();
  byStyle_[Style{}] = 0;
}

// General is the built-in format 0 in whatever case it is written; other codes are told apart by
// case. The number is worked out before the code joins the list: the first code gets 164, the
// second 165, and the first one again finds 164 and adds nothing.
uint32_t XlsxStyles::numberFormat(const std::string& code) {
  if (CaseInsensitiveEquals(code, "General")) return 0;
  auto [it, added] = byFormat_.emplace(code, kFirstCustomFormat + static_cast<uint32_t>(formats_.size()));
  if (added) formats_.push_back(code);
  return it->second;
}

// The finished XML text is itself the key, so two styles whose edges come out alike share a border
// even where their attributes differ.
uint32_t XlsxStyles::border(const Style& style) {
  // In the order the file's border element takes its edges.
  static constexpr std::pair<Attribute, const char*> kEdges[] = {{Attribute::kBorderLeft, "left"},
                                                                 {Attribute::kBorderRight, "right"},
                                                                 {Attribute::kBorderTop, "top"},
                                                                 {Attribute::kBorderBottom, "bottom"}};
  std::string xml = "<border>";
  for (const auto& [attribute, edge] : kEdges) {
    const auto& v = Get(style, attribute);
    // An edge that is not set and one whose line has no name both give null, and so the same empty
    // element.
    const char* line = v ? LineName(std::get<BorderLine>(*v)) : nullptr;
    if (line == nullptr) {
      xml += "<" + std::string(edge) + "/>";
    } else {
      xml += "<" + std::string(edge) + " style=\"" + line + "\"><color auto=\"1\"/></" + edge + ">";
    }
  }
  xml += "<diagonal/></border>";
  auto [it, added] = byBorder_.emplace(xml, static_cast<uint32_t>(borders_.size()));
  if (added) borders_.push_back(std::move(xml));
  return it->second;
}

uint32_t XlsxStyles::entry(const Style& style) {
  // Cells mostly repeat styles already met, so the search through all entries below runs once for
  // each distinct style.
  auto known = byStyle_.find(style);
  if (known != byStyle_.end()) return known->second;
  Entry e;
  if (const auto& v = Get(style, Attribute::kNumberFormat)) e.numberFormat = numberFormat(std::get<std::string>(*v));
  if (const auto& v = Get(style, Attribute::kHorizontalAlignment)) e.alignment = AlignmentName(std::get<int>(*v));
  e.wrap = IsSet(style, Attribute::kWrapText);
  e.bold = IsSet(style, Attribute::kBold);
  e.border = border(style);
  // Styles that differ only in what the file cannot tell apart (General set
  // or unset) share an entry.
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    // The alignment is compared as text, with null standing in as empty because a string_view
    // cannot be built from a null pointer.
    const Entry& o = entries_[i];
    if (o.numberFormat == e.numberFormat && o.bold == e.bold && o.border == e.border &&
        std::string_view(o.alignment != nullptr ? o.alignment : "") ==
            std::string_view(e.alignment != nullptr ? e.alignment : "") &&
        o.wrap == e.wrap) {
      // The style is remembered under the shared number too, so its next lookup ends at the map.
      return byStyle_[style] = i;
    }
  }
  entries_.push_back(e);
  return byStyle_[style] = static_cast<uint32_t>(entries_.size() - 1);
}

std::string XlsxStyles::xml() const {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // The parts follow in the order the schema fixes, and the number formats are left out whole when
  // there are none.
  if (!formats_.empty()) {
    x += Count("numFmts", formats_.size());
    for (size_t i = 0; i < formats_.size(); ++i) {
      x += "<numFmt numFmtId=\"" + std::to_string(kFirstCustomFormat + i) + "\" formatCode=\"";
      AppendXmlAttribute(x, formats_[i]);
      x += "\"/>";
    }
    x += "</numFmts>";
  }
  // The fonts differ in bold alone, and their order matters: the cell formats below pick font 1
  // for bold and font 0 otherwise.
  x += Count("fonts", 2) +
       "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
       "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
       "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
       "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
  x += Count("borders", borders_.size());
  for (const std::string& b : borders_) x += b;
  x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
       "borderId=\"0\"/></cellStyleXfs>";
  x += Count("cellXfs", entries_.size());
  // A cell names its format by position, so the entries go out in list order. Each apply flag is
  // written only where the entry departs from the default.
  for (const Entry& e : entries_) {
    x += "<xf numFmtId=\"" + std::to_string(e.numberFormat) + "\" fontId=\"" + (e.bold ? "1" : "0") +
         "\" fillId=\"0\" borderId=\"" + std::to_string(e.border) + "\" xfId=\"0\"";
    if (e.numberFormat != 0) x += " applyNumberFormat=\"1\"";
    if (e.bold) x += " applyFont=\"1\"";
    if (e.border != 0) x += " applyBorder=\"1\"";
    // Only alignment and wrapping need a child element; without them the format closes itself
    // here.
    if (e.alignment == nullptr && !e.wrap) {
      x += "/>";
      continue;
    }
    x += " applyAlignment=\"1\"><alignment";
    if (e.alignment != nullptr) x += " horizontal=\"" + std::string(e.alignment) + "\"";
    if (e.wrap) x += " wrapText=\"1\"";
    x += "/></xf>";
  }
  x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
       "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
       "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
  return x;
}

}  // namespace quellar::workbook::detail
