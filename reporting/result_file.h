// The result file (setup.log) that tells the caller of a silent run how the
// launcher's own part of the work ended. Written once, when a failure ends
// the run; a run that reaches the engine leaves the file to the engine.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {

// What the result file is made from: the run's outcome and the settings
// that place the file. The run's central object fills it (see
// write_result_file there).
struct result_file_facts {
  bool silent = false;            // option s: nobody sees the error dialog
  stringx engine_log_option;      // option f2: the full file name when not empty
  bool from_internet = false;     // the package is read from a URL
  stringx source_folder;          // the package's folder (or URL)
  stringx fallback_folder;        // beside the launcher that was started
  std::int32_t result_code = 0;   // written as a signed decimal
  stringx error_info;             // the error report's text, line breaks and all
};

// The file name: f2 unchanged when given, else "setup.log" in the user's
// temporary folder for an internet source, else beside the package. Throws
// lk::win32_exception when the temporary folder is needed and unknown.
stringx result_file_name(const result_file_facts& facts);

// In a silent run, sets [Larkspan Silent] File and Version, [ResponseResult]
// ResultCode and [ExtendedError] ErrorInfo in the file, keeping everything
// else of an existing file and its encoding. Where the file cannot be
// written (a full disk) and f2 did not name it, it goes into
// fallback_folder instead. A write that fails leaves the file as it was
// (no empty file); when no place takes it, the exit code alone carries
// the result.
void write_result_file(const result_file_facts& facts);

}  // namespace lk
