// The formatting a cell, row or column can carry, as the application's
// constants name it, and the table that keeps each distinct style once.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quellar::workbook {

/// HorizontalAlignment values.
enum Alignment : int {
  kAlignGeneral = 1,
  kAlignLeft = -4131,
  kAlignCenter = -4108,
  kAlignRight = -4152,
  kAlignFill = 5,
  kAlignJustify = -4130,
  kAlignCenterAcrossSelection = 7,
  kAlignDistributed = -4117,
};

/// Border LineStyle values.
enum LineStyle : int {
  kLineContinuous = 1,
  kLineDash = -4115,
  kLineDot = -4118,
  kLineDouble = -4119,
  kLineNone = -4142,
};

/// Border Weight values.
enum LineWeight : int {
  kWeightHairline = 1,
  kWeightThin = 2,
  kWeightMedium = -4138,
  kWeightThick = 4,
};

/// Borders(index): the four edges of a range.
enum Edge : int { kEdgeLeft = 7, kEdgeTop = 8, kEdgeBottom = 9, kEdgeRight = 10 };

bool IsAlignment(int64_t value);
bool IsLineStyle(int64_t value);
bool IsLineWeight(int64_t value);

struct BorderLine {
  int lineStyle = kLineNone;
  int weight = kWeightThin;
  auto operator<=>(const BorderLine&) const = default;
};

enum class Attribute : uint8_t {
  kNumberFormat,         ///< text; "General" is the application's default
  kHorizontalAlignment,  ///< an Alignment
  kWrapText,             ///< logical
  kBold,                 ///< logical
  kBorderLeft,           ///< BorderLine, in the order of the Edge values
  kBorderTop,
  kBorderBottom,
  kBorderRight,
};
inline constexpr size_t kAttributeCount = 8;

/// The attribute of a cell's edge.
Attribute BorderAttribute(Edge edge);

using AttributeValue = std::variant<std::string, int, bool, BorderLine>;

/// The attributes set at one level (cell, row or column); unset ones come
/// from the level below.
using Style = std::array<std::optional<AttributeValue>, kAttributeCount>;

inline const std::optional<AttributeValue>& Get(const Style& style, Attribute a) {
  return style[static_cast<size_t>(a)];
}

/// Every distinct style once, by index; index 0 is the style that sets nothing.
class StyleTable {
 public:
  StyleTable();
  const Style& operator[](uint32_t index) const { return styles_[index]; }
  /// The index of `style`, added when new.
  uint32_t intern(const Style& style);
  /// The index of the style at `index` with the attribute set to `value`.
  uint32_t with(uint32_t index, Attribute attribute, AttributeValue value);

 private:
  std::vector<Style> styles_;
  std::map<Style, uint32_t> index_;
};

}  // namespace quellar::workbook
