#pragma once
// String-table numbers of the framework's own texts; kept clear of the
// program's resource numbers. Included by the resource script too.
#define IDS_FILE_ERROR_FIRST 0xF100
