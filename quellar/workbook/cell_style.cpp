/*
 * Checks numbers against the formatting constants and stores each distinct style once, a vector
 * leading from index to style and a map from style to index, both extended together by intern.
 */
#include "quellar/workbook/cell_style.h"

#include <algorithm>
#include <initializer_list>

namespace quellar::workbook {
namespace {

bool OneOf(int64_t value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

bool IsAlignment(int64_t value) {
  return OneOf(value, {kAlignGeneral, kAlignLeft, kAlignCenter, kAlignRight, kAlignFill, kAlignJustify,
                       kAlignCenterAcrossSelection, kAlignDistributed});
}

bool IsLineStyle(int64_t value) { return OneOf(value, {kLineContinuous, kLineDash, kLineDot, kLineDouble, kLineNone}); }

bool IsLineWeight(int64_t value) { return OneOf(value, {kWeightHairline, kWeightThin, kWeightMedium, kWeightThick}); }

Attribute BorderAttribute(Edge edge) {
  // Relies on both enums listing the edges in the same order: kEdgeBottom is 9 - 7 = 2 past
  // kBorderLeft, which is kBorderBottom.
  return static_cast<Attribute>(static_cast<int>(Attribute::kBorderLeft) + (edge - kEdgeLeft));
}

StyleTable::StyleTable() { intern(Style{}); }

uint32_t StyleTable::intern(const Style& style) {
  // An equal style already present keeps its old index, and the proposed one is dropped.
  auto [it, added] = index_.emplace(style, static_cast<uint32_t>(styles_.size()));
  if (added) styles_.push_back(style);
  return it->second;
}

uint32_t StyleTable::with(uint32_t index, Attribute attribute, AttributeValue value) {
  // Changes a copy, as the stored style is also a key in index_ and its index may be in use
  // elsewhere.
  Style style = styles_[index];
  style[static_cast<size_t>(attribute)] = std::move(value);
  return intern(style);
}

}  // namespace quellar::workbook
