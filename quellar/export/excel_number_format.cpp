/*
 * Derives a column's number format from which of the user's separators occur in its picture, not
 * from its digit count.
 */
#include "quellar/export/excel_number_format.h"

#include <string>

#include "quellar/core/text.h"
#include "quellar/export/locale_functions.h"

namespace quellar {

Value CLP2XLNUMPIC(const Value& picture) {
  const std::string decimal = GETDECIMALSEP().text();
  const std::string thousands = GETTHOUSANDSEP().text();
  if (picture.isNil()) return Value("0");
  std::string format;
  if (Contains(picture.text(), thousands)) format = "#" + thousands + "##";
  // Two decimals whatever the picture shows: with "." as separator, "999.9" also gives "0.00".
  if (Contains(picture.text(), decimal)) format += "0" + decimal + "00";
  return Value(format);
}

}  // namespace quellar
