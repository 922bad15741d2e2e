// Resource ids of the pictures' own windows (the splash) and the page
// controls the page images take the place of. Included by
// resources/pictures.rc and by the code. Plain defines: windres reads it too.
#pragma once

#define IDD_SPLASH 108

// Controls of the page templates (named with the pages' own ids).
#ifndef IDC_PAGE_IMAGE
#define IDC_PAGE_IMAGE 1200   // static whose text is the page's image descriptor
#endif
#ifndef IDC_PAGE_HEADER
#define IDC_PAGE_HEADER 208   // header band of the small pages
#endif
