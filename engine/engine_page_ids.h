// Resource and control ids of the reference engine's own pages (the engine's
// .rc file and its page code both include this header).
#pragma once

// Page templates: child dialogs the size of the launcher's wizard frame.
#define LKE_PAGE_READY 200
#define LKE_PAGE_PROGRESS 201
#define LKE_PAGE_FINISHED 202

// Controls every page has (numbered apart from the launcher's own, which
// share the frame's window tree).
#define LKE_TITLE 701
#define LKE_SUBTITLE 702
#define LKE_HEADER_LINE 703
#define LKE_BUTTON_LINE 704
#define LKE_BACK 705
// IDOK (1) is the page's forward button (Install, Finish), IDCANCEL (2) Cancel.

// Ready page.
#define LKE_PRODUCT_LABEL 710
#define LKE_PRODUCT 711
#define LKE_VERSION_LABEL 712
#define LKE_VERSION 713
#define LKE_FOLDER_LABEL 714
#define LKE_FOLDER 715
#define LKE_READY_TEXT 716

// Progress page.
#define LKE_STATUS 720
#define LKE_PROGRESS 721

// Finished page.
#define LKE_FINISHED_TEXT 730
#define LKE_FINISHED_HINT 731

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
