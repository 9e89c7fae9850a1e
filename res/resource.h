#pragma once
// Resource numbers of the program. Included by the resource scripts too,
// so only preprocessor definitions stand here.

#define IDD_SWITCHER_DIALOG 102
#define IDD_SIMPATH_DIALOG 104
#define IDR_MAINFRAME 128
#define IDB_SIMPATH_PICTURE 134 /* named by template 104; the program holds no such bitmap */
#define IDB_SPLASH 135
#define IDB_BACKGROUND 138

// Main dialog
#define IDC_DX10 1000
#define IDC_PROGRESS 1003
#define IDC_STATUS 1007
#define IDC_INTRO 1009
#define IDC_INSTALL_INTRO 1039
#define IDC_INSTRUCTIONS 1046
#define IDC_DX9 1057

// Simulator path dialog
#define IDC_EXPLAIN 1025
#define IDC_BROWSE 1027
#define IDC_PATH_GROUP 1029
#define IDC_EXAMPLE 1030

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
