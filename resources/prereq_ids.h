// Resource and control ids of the prerequisite dialog, included by
// resources/prereq_dialog.rc and by its code, so that every number is
// written once. Plain defines: windres reads this file too.
#pragma once

// Templates: the plain dialog, and the one for skinned setups.
#define IDD_PREREQ_DIALOG 1034
#define IDD_PREREQ_SKIN_DIALOG 3004

// The icon it shows (the launcher's own).
#define IDI_PREREQ_ICON 100

// Controls.
#define IDC_PREREQ_INSTALL 1          // Install (IDOK)
#define IDC_PREREQ_ESCAPE 2           // hidden, takes Escape (IDCANCEL), which does nothing
#define IDC_PREREQ_CANCEL 9           // Cancel
#define IDC_PREREQ_SKIN_HIDDEN 12     // hidden button of the skinned template
#define IDC_PREREQ_HEADER_TITLE 51    // texts of the skinned header
#define IDC_PREREQ_HEADER_TEXT 52
#define IDC_PREREQ_ICON 100
#define IDC_PREREQ_PROGRESS 301
#define IDC_PREREQ_HOST_CONTROL 1001  // handed to the host; no such control here
#define IDC_PREREQ_STATUS 1003
#define IDC_PREREQ_TIME_LEFT 1004
#define IDC_PREREQ_TRANSFER 1005
#define IDC_PREREQ_INTRO 1006
#define IDC_PREREQ_FONT_ONLY 1034     // given the font only; no such control here
#define IDC_PREREQ_LIST 1035
#define IDC_PREREQ_SIDE_IMAGE 1200

// Controls of the host's dialog that the phase uses when its own window is not shown.
#define IDC_HOST_PROGRESS 301
#define IDC_HOST_STATUS 1004

// Strings.
#define IDS_PREREQ_CANCEL 1131
#define IDS_PREREQ_INSTALL 1133
#define IDS_PREREQ_DOWNLOAD_ERROR 1614
#define IDS_PREREQ_INTRO 1652
#define IDS_PREREQ_INSTALLING_NAME 1653
#define IDS_PREREQ_CANCEL_AFTER 1654
#define IDS_PREREQ_FILES_MISSING 1655
#define IDS_PREREQ_FAILED_CONTINUE 1656
#define IDS_PREREQ_SUCCEEDED 1657
#define IDS_PREREQ_INSTALLING 1658
#define IDS_PREREQ_PENDING 1659
#define IDS_PREREQ_COLUMN_STATUS 1661
#define IDS_PREREQ_COLUMN_REQUIREMENT 1662
#define IDS_PREREQ_FAILED 1663
#define IDS_PREREQ_EXTRACTING 1664
#define IDS_PREREQ_DOWNLOADING 1665
#define IDS_PREREQ_SKIPPED 1666
#define IDS_PREREQ_FAILED_EXIT 1667
#define IDS_PREREQ_REBOOT 1668
#define IDS_PREREQ_OPTIONAL 1669
