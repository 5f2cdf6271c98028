// The call chain is read with the compiler's backtrace library, which takes
// routine names, files and lines from the program's debugging information and
// falls back to its symbol table without it.
#include "app/call_chain.h"

#include <backtrace.h>
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quellar::app {
namespace {

// A frame as the backtrace library reports it. An inlined routine comes as a
// frame of its own with the pc of the routine it was inlined into, just
// before that routine's frame.
struct RawFrame {
  uintptr_t pc = 0;
  std::string function;  // as the debugging information names it; may be empty
  std::string file;      // full path; empty when unknown
  int line = 0;
};

void IgnoreError(void*, const char*, int) {}

backtrace_state* State() {
  // Made once: the library keeps what it has read of the program's files.
  static backtrace_state* const state = backtrace_create_state(nullptr, 0, IgnoreError, nullptr);
  return state;
}

int OnFrame(void* data, uintptr_t pc, const char* file, int line, const char* function) {
  auto& frames = *static_cast<std::vector<RawFrame>*>(data);
  frames.push_back({pc, function ? function : "", file ? file : "", line});
  return 0;
}

void OnSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t) {
  if (symbol != nullptr) *static_cast<std::string*>(data) = symbol;
}

std::string Demangled(const std::string& symbol) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                         &std::free);
  return RoutineName(status == 0 && text ? text.get() : symbol);
}

// The debugging information names routines of internal linkage without
// their scope ("TestBody"); the symbol table has them in full. It only knows
// the outermost routine at a pc, so inlined frames keep their own name.
std::string NameOf(const std::vector<RawFrame>& frames, size_t i) {
  const RawFrame& frame = frames[i];
  const bool inlined = i + 1 < frames.size() && frames[i + 1].pc == frame.pc;
  std::string symbol = frame.function;
  if (!inlined && !symbol.starts_with("_Z")) {
    std::string fromTable;
    backtrace_syminfo(State(), frame.pc, OnSymbol, IgnoreError, &fromTable);
    if (!fromTable.empty()) symbol = fromTable;
  }
  return symbol.empty() ? std::string() : Demangled(symbol);
}

}  // namespace

std::string RoutineName(std::string_view demangled) {
  constexpr std::string_view kKept[] = {"(anonymous namespace)", "operator()"};
  constexpr std::string_view kQualifier = " const";
  constexpr std::string_view kAbiTag = "[abi:";
  std::string name;
  for (size_t i = 0; i < demangled.size();) {
    const std::string_view rest = demangled.substr(i);
    bool kept = false;
    for (const std::string_view word : kKept) {
      if (rest.starts_with(word)) {
        name += word;
        i += word.size();
        kept = true;
        break;
      }
    }
    if (kept) continue;
    if (rest.starts_with(kAbiTag)) {
      i = std::min(demangled.size(), demangled.find(']', i) + 1);
      continue;
    }
    if (demangled[i] != '(') {
      name += demangled[i++];
      continue;
    }
    for (int depth = 0; i < demangled.size(); ++i) {
      if (demangled[i] == '(') ++depth;
      if (demangled[i] == ')' && --depth == 0) break;
    }
    ++i;
    if (demangled.substr(std::min(i, demangled.size())).starts_with(kQualifier)) i += kQualifier.size();
  }
  return name;
}

std::vector<std::string> CallChain() {
  std::vector<RawFrame> frames;
  backtrace_full(State(), 0, OnFrame, IgnoreError, &frames);

  // The chain starts below the error path; without one (a direct call) it
  // starts at the caller of this function. It ends at main.
  std::vector<std::string> names;
  size_t first = frames.empty() ? 0 : 1;
  for (size_t i = 0; i < frames.size(); ++i) {
    names.push_back(NameOf(frames, i));
    if (names.back() == "quellar::RaiseError") first = i + 1;
    if (names.back() == "main") break;
  }

  std::vector<std::string> lines;
  for (size_t i = first; i < names.size(); ++i) {
    const RawFrame& frame = frames[i];
    // Frames inside the standard library are its call machinery.
    if (frame.file.find("/include/c++/") != std::string::npos || names[i].starts_with("std::")) continue;
    std::string line = names[i].empty() ? "?" : names[i];
    if (!frame.file.empty()) {
      line += " (" + frame.file.substr(frame.file.find_last_of('/') + 1) + ":" + std::to_string(frame.line) + ")";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace quellar::app
