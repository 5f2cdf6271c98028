#include "quellar/table/file_names.h"

#include "quellar/core/text.h"

namespace quellar::table {
namespace {

// Where the last path component starts.
size_t ComponentStart(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The position of the dot that starts the extension, npos when there is none.
// A component that begins with its only dot (".dbf") is all extension.
size_t ExtensionStart(std::string_view name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot < ComponentStart(name) ? std::string_view::npos : dot;
}

}  // namespace

std::string TableFileName(std::string_view name) {
  std::string file(name);
  if (ExtensionStart(name) == std::string_view::npos) file += ".dbf";
  return file;
}

std::string MemoFileName(std::string_view tableFile) {
  return std::string(tableFile.substr(0, ExtensionStart(tableFile))) + ".dbt";
}

std::string DefaultAlias(std::string_view tableFile) {
  const size_t start = ComponentStart(tableFile);
  const size_t end = ExtensionStart(tableFile);
  return Upper(tableFile.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace quellar::table
