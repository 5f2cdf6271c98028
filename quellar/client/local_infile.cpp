// The local-infile callbacks of the client library.
#include "quellar/client/local_infile.h"

#include <algorithm>
#include <cstring>

#include "quellar/client/detail/handles.h"

namespace quellar {

using namespace client::detail;

namespace {

// The client library's code for a local file it could not read.
constexpr int kLocalInfileFailed = 2000;

int FeedInit(void** state, const char* /*file*/, void* feed) {
  *state = feed;
  return 0;
}

int FeedRead(void* state, char* buffer, unsigned int room) {
  const long got = static_cast<LocalInfileFeed*>(state)->readSome(buffer, room);
  return got < 0 ? -1 : static_cast<int>(std::min<long>(got, room));
}

void FeedEnd(void* /*state*/) {}

int FeedError(void* state, char* message, unsigned int room) {
  const std::string& text = static_cast<LocalInfileFeed*>(state)->stopText();
  if (room > 0) {
    const size_t n = std::min<size_t>(text.size(), room - 1);
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
  }
  return kLocalInfileFailed;
}

// The handler in force outside a feed: every request for a local file fails.
int RefuseInit(void** state, const char* /*file*/, void* /*unused*/) {
  *state = nullptr;
  return 1;
}

int RefuseRead(void* /*state*/, char* /*buffer*/, unsigned int /*room*/) { return -1; }

int RefuseError(void* /*state*/, char* message, unsigned int room) {
  constexpr std::string_view kText = "no local file is sent on this connection";
  if (room > 0) {
    const size_t n = std::min<size_t>(kText.size(), room - 1);
    std::memcpy(message, kText.data(), n);
    message[n] = '\0';
  }
  return kLocalInfileFailed;
}

}  // namespace

LocalInfileFeed::LocalInfileFeed(const Value& h, LocalInfileRead read) : handle_(h), read_(std::move(read)) {
  Connection* c = FindLiveConnection(handle_);
  if (c == nullptr) return;
  const unsigned int allow = 1;
  c->driver->mysql_options(c->mysql.get(), MYSQL_OPT_LOCAL_INFILE, &allow);
  c->driver->mysql_set_local_infile_handler(c->mysql.get(), FeedInit, FeedRead, FeedEnd, FeedError, this);
  ready_ = true;
}

LocalInfileFeed::~LocalInfileFeed() {
  // The connection may have ended (or been made anew) meanwhile: the handle
  // is looked up again.
  Connection* c = FindLiveConnection(handle_);
  if (c == nullptr || !ready_) return;
  c->driver->mysql_set_local_infile_handler(c->mysql.get(), RefuseInit, RefuseRead, FeedEnd, RefuseError, nullptr);
}

Value MYSQLWARNINGCOUNT(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  return Value(static_cast<long long>(c->driver->mysql_warning_count(c->mysql.get())));
}

}  // namespace quellar
