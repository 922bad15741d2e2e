// Resource and control ids of the launcher's own windows (wizard frame and
// pages, language dialog, initialization dialog, error dialog), their
// artwork and the strings they show. Included by resources/dialogs.rc and by
// the code, so that every number is written once. Plain defines: windres
// reads this file too.
#pragma once

// Dialog templates.
#define IDD_LANGUAGE_PAGE 103
#define IDD_INSTANCE_PAGE 105            // without the new-instance option
#define IDD_PROGRESS_PAGE 106
#define IDD_FRAME 107
#define IDD_INIT_DIALOG 109
#define IDD_ERROR_DIALOG 119
#define IDD_LANGUAGE_DIALOG 121
#define IDD_INSTANCE_PAGE_NEW 125        // with the new-instance option
#define IDD_SKIN_LANGUAGE_PAGE 127
#define IDD_SKIN_INSTANCE_PAGE 128
#define IDD_SKIN_INSTANCE_PAGE_NEW 129
#define IDD_SKIN_PROGRESS_PAGE 130
#define IDD_SKIN_FRAME 131

// Artwork.
#define IDI_SETUP 100
#define IDP_BANNER 10554                 // PNG, drawn for 200 %
#define IDP_SIDE 10652                   // PNG, drawn for 200 %

// Controls shared by the wizard pages. IDOK (1) is Next, IDCANCEL (2) the
// hidden button that catches Escape.
#define IDC_PAGE_BACK 12
#define IDC_PAGE_CANCEL 9
#define IDC_PAGE_SUBTITLE 51
#define IDC_PAGE_TITLE 52
#define IDC_PAGE_HEADER 208
#define IDC_PAGE_HEADER_LINE 215
#define IDC_PAGE_BOTTOM_LINE 216
#define IDC_PAGE_BRANDING 217
#define IDC_PAGE_IMAGE 1200

// Language page and language dialog.
#define IDC_LANGUAGE_LIST 304
#define IDC_LANGUAGE_COMBO 306
#define IDC_LANGUAGE_TEXT 51

// Instance page.
#define IDC_INSTANCE_LIST 1005
#define IDC_INSTANCE_MAINTAIN 1010
#define IDC_INSTANCE_NEW 1011
#define IDC_INSTANCE_TEXT 1018
#define IDC_INSTANCE_LIST_LABEL 1019

// Progress page and initialization dialog.
#define IDC_PROGRESS_BAR 301
#define IDC_PROGRESS_RATE_LABEL 307
#define IDC_PROGRESS_RATE 308
#define IDC_PROGRESS_TIME_LABEL 309
#define IDC_PROGRESS_TIME 310
#define IDC_PROGRESS_LINE1 1004
#define IDC_PROGRESS_LINE2 1005
#define IDC_STATUS_TEXT 1008

// Error dialog.
#define IDC_ERROR_REPORT 1010
#define IDC_ERROR_DETAIL 1011
#define IDC_ERROR_DETAILS 1014
#define IDC_ERROR_ADVICE 1015
#define IDC_ERROR_LINE 1016
#define IDC_ERROR_ICON 1017

// Strings of these windows (the table itself is resources/strings.rc).
#define IDS_LANGUAGE_TITLE 1804
#define IDS_LANGUAGE_SUBTITLE 1812
#define IDS_OK 1813
#define IDS_WIZARD 1815
#define IDS_CANCEL 1822
#define IDS_NEXT 1834
#define IDS_BACK 1835
#define IDS_BRANDING 1854
#define IDS_PROGRESS_TITLE 1865
#define IDS_PROGRESS_SUBTITLE 1866
#define IDS_TRANSFER_RATE 1873
#define IDS_TIME_LEFT 1874
#define IDS_PER_SECOND 1880
#define IDS_PRODUCT_WIZARD 1887
#define IDS_CONFIRM_CANCEL 1889
#define IDS_INSTANCE_NEW 1901
#define IDS_INSTANCE_TITLE 1903
#define IDS_INSTANCE_SUBTITLE 1904
#define IDS_INSTANCE_FOUND 1905
#define IDS_INSTANCE_MAINTAIN 1906
#define IDS_INSTANCE_FOUND_NEW 1907
#define IDS_INSTANCE_LIST_LABEL 1908
#define IDS_INSTANCE_NAME_COLUMN 1909
#define IDS_INSTANCE_LOCATION_COLUMN 1910
#define IDS_PREPARING 2001
#define IDS_ERROR_CODE 2002
#define IDS_ERROR_INFORMATION 2003
#define IDS_ERROR_LINE 2004
#define IDS_ERROR_ADVICE 2005
#define IDS_ERROR_DETAIL 2006
#define IDS_ERROR_REPORT 2007
#define IDS_DISK_SPACE 2008
#define IDS_NO_RIGHTS 2009
#define IDS_ANOTHER_INSTANCE 2010
