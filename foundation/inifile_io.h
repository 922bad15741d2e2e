// The file side of the INI layer: a whole file read into wide text and wide
// text written out as a whole file, each in one call. This is the only place
// where inifilex touches the file system; the product build implements it
// with the media layer's lk::file (inifile_io.cpp), the host build with
// standard C++ streams (inifile_io_host.cpp). Under Windows a name beginning
// "http://" or "https://" (any case) is fetched over HTTP.
#pragma once
#include "foundation/stringx.h"

namespace lk {
namespace inifile_io {

// Opens `name` for reading (read access, read sharing, open existing) and
// reads all of it. The file's byte-order mark decides the code page (FF FE
// 1200, FE FF 1201, EF BB BF 65001, the mark itself is not part of the
// text); without a mark `preferred_code_page` applies, or the ANSI code page
// 0 when it is -1. On success returns 0 and sets `text`, `code_page` and
// `has_bom`; on failure returns the Windows error code (2 for a missing file,
// 1113 when the code page cannot decode the content) and leaves the outputs
// untouched. An empty file gives an empty text.
unsigned long read_text(const stringx& name, int preferred_code_page, stringx& text,
                        int& code_page, bool& has_bom);

// Creates `name` (write access, read sharing, create always) and writes
// `text` converted to `code_page` (-1 means 0, the ANSI code page), preceded
// by the code page's byte-order mark when `with_bom` is set and the code page
// is 1200, 1201 or 65001. Returns 0, or the Windows error code of the first
// step that failed: the conversion (1113, checked before the file is
// touched), the create, or a write.
unsigned long write_text(const stringx& name, int code_page, bool with_bom, const stringx& text);

}  // namespace inifile_io
}  // namespace lk
