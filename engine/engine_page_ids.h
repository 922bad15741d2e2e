// Resource and control ids of the reference engine's own pages (the engine's
// .rc file and its page code both include this header).
#pragma once

// Page templates: child dialogs the size of the launcher's wizard frame.
#define LKE_PAGE_READY 200
#define LKE_PAGE_PROGRESS 201
#define LKE_PAGE_FINISHED 202

// Controls every page has.
#define LKE_TITLE 301
#define LKE_SUBTITLE 302
#define LKE_HEADER_LINE 303
#define LKE_BUTTON_LINE 304
#define LKE_BACK 305
// IDOK (1) is the page's forward button (Install, Finish), IDCANCEL (2) Cancel.

// Ready page.
#define LKE_PRODUCT_LABEL 310
#define LKE_PRODUCT 311
#define LKE_VERSION_LABEL 312
#define LKE_VERSION 313
#define LKE_FOLDER_LABEL 314
#define LKE_FOLDER 315
#define LKE_READY_TEXT 316

// Progress page.
#define LKE_STATUS 320
#define LKE_PROGRESS 321

// Finished page.
#define LKE_FINISHED_TEXT 330
#define LKE_FINISHED_HINT 331

// Strings.
#define LKE_STR_READY_TITLE 1000
#define LKE_STR_READY_SUBTITLE 1001
#define LKE_STR_PRODUCT 1002
#define LKE_STR_VERSION 1003
#define LKE_STR_FOLDER 1004
#define LKE_STR_READY_TEXT 1005
#define LKE_STR_BACK 1006
#define LKE_STR_INSTALL 1007
#define LKE_STR_CANCEL 1008
#define LKE_STR_PROGRESS_TITLE 1010
#define LKE_STR_PROGRESS_SUBTITLE 1011
#define LKE_STR_COPYING 1012
#define LKE_STR_PREPARING 1013
#define LKE_STR_FINISHED_TITLE 1020
#define LKE_STR_FINISHED_TEXT 1021
#define LKE_STR_FINISHED_HINT 1022
#define LKE_STR_FINISH 1023
#define LKE_STR_NEXT 1024
#define LKE_STR_CONFIRM_CANCEL 1030
#define LKE_STR_CAPTION 1031
