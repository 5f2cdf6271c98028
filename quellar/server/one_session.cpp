// The session hold of an operation of several statements.
#include "quellar/server/detail/one_session.h"

#include "quellar/client/client.h"

namespace quellar::server::detail {

namespace {

bool ConnectionGone(int number) {
  constexpr int kConnectionKilled = 1927, kServerShutdown = 1053;
  return (number >= 2000 && number < 3000) || number == kConnectionKilled || number == kServerShutdown;
}

}  // namespace

OneSession::OneSession(TQuellarSrv& srv) : srv_(srv), reConnect_(srv.lReConnect), reports_(srv.reports_) {
  srv.lReConnect = false;
}

OneSession::~OneSession() {
  if (!ended_) srv_.lReConnect = reConnect_;
}

void OneSession::end() {
  const bool reopen = lost();
  ended_ = true;
  srv_.lReConnect = reConnect_;
  if (reopen && srv_.MayReconnect()) srv_.ReConnect();
}

bool OneSession::failed() const { return srv_.reports_ != reports_; }

// The connection's own error counts too: a failed database selection is
// reported with the select call's 1, not with the loss behind it.
bool OneSession::lost() const {
  return failed() &&
         (ConnectionGone(srv_.lastReport_) || ConnectionGone(static_cast<int>(MYSQLGETERRNO(srv_.hMysql).asInt())));
}

}  // namespace quellar::server::detail
