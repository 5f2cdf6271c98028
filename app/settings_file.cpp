// Settings file reader: picks the file among its candidate names, splits its
// bytes into lines and turns the lines into sections and keys, following
// included files into the same table.
#include "app/settings_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "quellar/core/text.h"

namespace quellar::app {
namespace {

namespace fs = std::filesystem;

constexpr size_t kNone = std::string_view::npos;

struct OpenedFile {
  fs::path path;
  std::ifstream stream;
};

// The first candidate that is not empty, is a regular file and opens for
// reading. A directory opens for reading here yet holds no lines, so only
// regular files count as existing settings files.
std::optional<OpenedFile> OpenFirstCandidate(std::string_view fileSpec) {
  for (const std::string& name : Split(fileSpec, ";")) {
    std::error_code ignored;
    if (name.empty() || !fs::is_regular_file(name, ignored)) continue;
    OpenedFile file{name, std::ifstream(name, std::ios::binary)};
    if (file.stream) return file;
  }
  return std::nullopt;
}

// The length is taken from the end position; when the file yields fewer bytes
// than that, only the bytes actually read count.
std::string ReadAll(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = std::max<std::streamoff>(in.tellg(), 0);
  in.seekg(0);
  std::string content(static_cast<size_t>(size), '\0');
  in.read(content.data(), size);
  content.resize(static_cast<size_t>(in.gcount()));
  return content;
}

// Each line ends at the first CR LF of the whole remaining text, or failing
// that the first LF CR, LF or CR, in that order of preference; so in a file
// that mixes conventions a later CR LF swallows an earlier lone LF. The next
// position of every terminator is remembered, so that a file of LF lines is
// not searched to its end for CR LF once per line.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text) {
    for (Terminator& t : terminators_) t.next = text_.find(t.mark);
  }

  bool atEnd() const { return pos_ >= text_.size(); }

  std::string_view next() {
    for (Terminator& t : terminators_) {
      if (t.next != kNone && t.next < pos_) t.next = text_.find(t.mark, pos_);
      if (t.next != kNone) return take(t.next, t.mark.size());
    }
    return take(text_.size(), 0);
  }

 private:
  struct Terminator {
    std::string_view mark;
    size_t next;
  };

  std::string_view take(size_t end, size_t terminatorLength) {
    const std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + terminatorLength;
    return line;
  }

  std::string_view text_;
  size_t pos_ = 0;
  Terminator terminators_[4] = {{"\r\n", 0}, {"\n\r", 0}, {"\n", 0}, {"\r", 0}};
};

// "#" marks a comment after text; ";" marks one only as the first character.
std::string_view BeforeComment(std::string_view text) {
  if (text.starts_with(';')) return {};
  return text.substr(0, text.find('#'));
}

// "include " anywhere in the text, in lower case: the rest of the text, trimmed.
std::optional<std::string> IncludeName(std::string_view text) {
  constexpr std::string_view kMark = "include ";
  const size_t at = text.find(kMark);
  if (at == kNone) return std::nullopt;
  return AllTrim(text.substr(at + kMark.size()));
}

// A "[" anywhere with a "]" after it: the text between the first "[" and the
// last "]", trimmed.
std::optional<std::string> SectionName(std::string_view text) {
  const size_t open = text.find('[');
  const size_t close = text.rfind(']');
  if (open == kNone || close == kNone || close < open) return std::nullopt;
  return AllTrim(text.substr(open + 1, close - open - 1));
}

// Key and value are the texts before the first "=" and between the first and
// the second one; anything from a second "=" on is dropped, and the answer
// says whether something was.
KeyLineFate StoreKeyLine(std::string_view text, const Value& section) {
  const size_t first = text.find('=');
  if (first == kNone) return KeyLineFate::kStored;
  const std::string_view rest = text.substr(first + 1);
  const size_t second = rest.find('=');
  section.put(Value(AllTrim(text.substr(0, first))), Value(AllTrim(rest.substr(0, second))));
  return second == kNone ? KeyLineFate::kStored : KeyLineFate::kCutAtEquals;
}

// The key of a line written as a key line: the text before its first "=",
// when no rule of the reader applies to that text itself.
std::optional<std::string> WrittenKey(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == kNone) return std::nullopt;
  const std::string_view key = line.substr(0, equals);
  if (key.find_first_of("#[]") != kNone || key.find("include ") != kNone) return std::nullopt;
  return AllTrim(key);
}

class SettingsReader {
 public:
  explicit SettingsReader(const KeyLineObserver& observer) : observer_(observer) {
    table_.put(Value(kMainSection), Value::NewHash());
  }

  const Value& table() const { return table_; }

  // Reads the first usable candidate of `fileSpec` into the table, beginning
  // in the main section.
  void readFile(std::string_view fileSpec) {
    std::optional<OpenedFile> file = OpenFirstCandidate(fileSpec);
    if (!file) return;
    // A file that is already being read further up the include chain would be
    // read again without end; it contributes nothing the second time.
    const auto alreadyReading = [&file](const fs::path& outer) {
      std::error_code ignored;
      return fs::equivalent(outer, file->path, ignored);
    };
    if (std::any_of(reading_.begin(), reading_.end(), alreadyReading)) return;
    const std::string content = ReadAll(file->stream);
    file->stream.close();
    reading_.push_back(file->path);
    readLines(content);
    reading_.pop_back();
  }

 private:
  void readLines(std::string_view content) {
    Value section = table_.get(Value(kMainSection));
    std::string sectionName(kMainSection);
    LineSplitter lines(content);
    // Continued lines collect here until a complete line can be interpreted.
    std::string pending;
    while (!lines.atEnd()) {
      pending += AllTrim(lines.next());
      if (pending.empty()) continue;
      if (pending.size() > 3 && pending.ends_with(" ||")) {
        pending.resize(pending.size() - 2);  // the blank stays between the joined parts
        if (!lines.atEnd()) continue;
      }
      const std::string written = std::move(pending);
      pending = AllTrim(BeforeComment(written));
      if (pending.empty()) continue;
      if (const std::optional<std::string> name = IncludeName(pending)) {
        // An include whose name is empty (only tabs) is kept and joined to the next line.
        if (name->empty()) continue;
        observe(written, sectionName, KeyLineFate::kInclude);
        readFile(*name);
      } else if (const std::optional<std::string> name = SectionName(pending)) {
        observe(written, sectionName, KeyLineFate::kSectionHeader);
        if (!name->empty()) {
          // A new table, so that a repeated header drops the keys of the earlier one.
          section = Value::NewHash();
          table_.put(Value(*name), section);
          sectionName = *name;
        }
      } else {
        observe(written, sectionName, StoreKeyLine(pending, section));
      }
      pending.clear();
    }
    // Only an include without a name is left over at the end: nothing was made of it.
    if (!pending.empty()) observe(pending, sectionName, KeyLineFate::kInclude);
  }

  // Tells the observer what became of `written` when it is a key line. The
  // comment was cut before any other rule ran, so a "#" names the fate.
  void observe(std::string_view written, const std::string& sectionName, KeyLineFate fate) const {
    if (!observer_) return;
    const std::optional<std::string> key = WrittenKey(written);
    if (!key) return;
    if (written.find('#') != kNone) fate = KeyLineFate::kCutAtComment;
    observer_(KeyLine{sectionName, *key, fate});
  }

  const KeyLineObserver& observer_;
  Value table_ = Value::NewHash();
  std::vector<fs::path> reading_;  // the include chain, outermost file first
};

}  // namespace

Value ReadSettingsFile(std::string_view fileSpec, const KeyLineObserver& observer) {
  SettingsReader reader(observer);
  reader.readFile(fileSpec);
  return reader.table();
}

KeyLineObserver FirstAlteredLine(std::string_view section, std::optional<KeyLine>& altered) {
  return [section = std::string(section), &altered](const KeyLine& line) {
    if (!altered && line.fate != KeyLineFate::kStored && line.section == section) altered = line;
  };
}

std::optional<Value> ReadSectionAsWritten(std::string_view fileSpec, std::string_view section,
                                          const std::function<void(const std::string&)>& refuse) {
  std::optional<KeyLine> altered;
  const Value settings = ReadSettingsFile(fileSpec, FirstAlteredLine(section, altered));
  if (altered) {
    refuse(altered->key + ": " + Alteration(altered->fate));
    return std::nullopt;
  }
  return settings;
}

std::string Alteration(KeyLineFate fate) {
  switch (fate) {
    case KeyLineFate::kCutAtComment:
      return "\"#\" starts a comment (\\x23 writes \"#\")";
    case KeyLineFate::kCutAtEquals:
      return "a second \"=\" ends the value (\\x3D writes \"=\")";
    case KeyLineFate::kSectionHeader:
      return "\"[\" and a later \"]\" make a section header (\\x5B and \\x5D write them)";
    case KeyLineFate::kInclude:
      return "\"include \" reads a file (\\x20 writes the blank)";
    case KeyLineFate::kStored:
      break;
  }
  return {};
}

}  // namespace quellar::app
