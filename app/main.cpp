// quellar-export: copies the rows of a statement into a table, text or
// workbook file ("SELECT * FROM clientes" into client.dbf unless connect.ini
// says otherwise), with the connection settings of connect.ini. Arguments are
// ignored.
#include "app/main_routine.h"
#include "quellar/core/error.h"

int main() {
  const int status = quellar::app::Main();
  // The exit hooks hold the table layer's exit function, which closes the
  // table the export left open and writes its final header.
  quellar::RunExitHooks();
  return status;
}
