// The export library as a whole: the driver and the workers it can make.
#pragma once

#include "quellar/export/dbf_export.h"
#include "quellar/export/excel_export.h"
#include "quellar/export/excel_number_format.h"
#include "quellar/export/export_driver.h"
#include "quellar/export/text_export.h"
