// Unpacks the payload that the package tool appended to a launcher into a
// destination folder, entry by entry, through one 32 KB buffer.
#pragma once
#include <vector>

#include "foundation/stringx.h"
#include "transfer/payload_format.h"

namespace lk {

// Extracts every entry of the payload of `launcher_path` into `destination`.
// Cabinets "data*.cab" other than data1.cab at most one folder deep are
// skipped unless extract_all is set. Each final file path is appended to
// *extracted_files and each folder created to *created_folders when given.
// Returns payload::ok or one of the payload::result codes; it stops at the
// first failing entry, and what was extracted before stays (and stays listed).
int extract_payload(const stringx& launcher_path, const stringx& destination,
                    std::vector<stringx>* extracted_files, std::vector<stringx>* created_folders,
                    bool extract_all);

}  // namespace lk
