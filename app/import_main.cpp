// quellar-import: reads a dBase or FoxPro table file (client.dbf unless
// section "import" of connect.ini says otherwise) into a MySQL table, with
// the connection settings of connect.ini. Arguments are ignored.
#include "app/import_main_routine.h"
#include "quellar/core/error.h"

int main() {
  const int status = quellar::app::ImportMain();
  quellar::RunExitHooks();
  return status;
}
