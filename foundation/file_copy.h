// The buffered file copy with a replaceable progress callback that can skip
// the file, cancel it or have it copied again. The source may be an internet
// URL, read through the opener that the media-file layer installs.
#pragma once
#include <cstdint>

#include "foundation/stringx.h"

namespace lk {

// Codes passed to the copy callback (its second argument).
enum copy_code : int {
  copy_target_created = 0,  // each attempt, the target is open; answer copy_stop skips the file
  copy_succeeded = 1,       // an attempt copied everything; number = bytes copied
  copy_failed = 3,          // an attempt failed or was cancelled; number = bytes copied
  copy_progress = 4,        // after every block written; number = bytes so far; copy_stop cancels
  copy_target_name = 5,     // once, second; text = target
  copy_source_name = 6,     // once, first; text = source
  copy_source_size = 7,     // each attempt, callback installed only; number = size or all ones
};

// Answers the copy acts on.
enum copy_answer : int {
  copy_continue = 1,
  copy_stop = 2,   // to copy_target_created: skip; to copy_progress: cancel
  copy_again = 4,  // to copy_succeeded or copy_failed: copy again from the start
};

// (context, code, text or null, low 32 bits, high 32 bits of the number; all
// ones when there is none) -> answer.
typedef int (*copy_callback)(void* context, int code, const wchar_t* text, std::uint32_t low, std::uint32_t high);

// Installs the process-wide progress callback, or removes it with nulls.
// Only one thread may copy with progress at a time.
void set_copy_callback(copy_callback callback, void* context);

// Copies source (a local path or an internet URL) to the local target,
// creating the target's folder. buffer_size is the block size in bytes (0
// takes 32768); preserve_times carries the source's times over where they
// can be had. True when the last attempt copied everything; otherwise false
// with the cause in last_os_error (ERROR_CANCELLED when the callback skipped
// or cancelled; a skipped file leaves an empty target). Never throws.
bool copy_file(const stringx& source, const stringx& target, unsigned buffer_size, bool preserve_times);

}  // namespace lk
