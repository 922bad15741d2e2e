// Extraction of named files from a Microsoft cabinet through the system's
// cabinet library (FDI). Paths may hold any Unicode character: the library
// only ever sees the engine's own handles.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lkengine {

// Called after each piece written with its byte count and the file's path;
// false stops the extraction (the caller's cancel).
typedef std::function<bool(ULONG, const std::wstring&)> bytes_written_fn;

// Extracts every cabinet entry whose name (backslash-separated, compared
// without case) is in `names` to target_folder\name, creating folders; each
// file is written under a temporary name and takes its own once complete.
// Fills `extracted` with the written paths; a file left incomplete leaves
// nothing behind. Returns S_OK; the HRESULT of
// the failure; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when a named file
// is missing from the cabinet; 0x80042000 when on_bytes asked to stop.
HRESULT extract_cabinet(const std::wstring& cabinet, const std::vector<std::wstring>& names,
                        const std::wstring& target_folder, const bytes_written_fn& on_bytes,
                        std::vector<std::wstring>* extracted);

// The total size of the cabinet entries named in `names` (compared as
// extract_cabinet compares them); 0 when the cabinet cannot be read.
unsigned long long cabinet_files_size(const std::wstring& cabinet, const std::vector<std::wstring>& names);

}  // namespace lkengine
