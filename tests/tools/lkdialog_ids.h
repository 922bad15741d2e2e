// Ids of the GUI driver's test dialog (lkdialog.rc and lkdialog.cpp).
#pragma once

#define LKDIALOG_TEMPLATE 100
#define LKDIALOG_NAME 101
#define LKDIALOG_REMEMBER 102
#define LKDIALOG_SMALL 103
#define LKDIALOG_LARGE 104
#define LKDIALOG_COLOURS 105
#define LKDIALOG_ROWS 106
#define LKDIALOG_PROGRESS 107
#define LKDIALOG_STEP 108
#define LKDIALOG_NAME_LABEL 109
