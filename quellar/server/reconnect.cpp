// Reopening a dropped connection with every option it was made with, and
// telling the registered queries (RefreshQueries).
#include "quellar/client/client.h"
#include "quellar/server/server.h"

namespace quellar {

void TQuellarSrv::ReConnect() {
  // The old handle is closed first: it is dead, and keeping it would leak it.
  if (hMysql.asInt() > 0) MYSQLCLOSE(hMysql);
  inTransaction_ = false;
  hMysql = Connect();
  // A connection that could not be made (a server not reached, TLS asked
  // for and not taken) is reported; the queries' reloads would only fail.
  if (const int number = static_cast<int>(MYSQLGETERRNO(hMysql).asInt()); number != 0) {
    lError = true;
    Report(number, false, Value());
    return;
  }
  reconnecting_ = true;
  struct Reconnecting {
    bool& flag;
    ~Reconnecting() { flag = false; }
  } reconnecting{reconnecting_};
  RefreshQueries();
}

}  // namespace quellar
