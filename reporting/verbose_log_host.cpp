// Host build: pure code that writes to the verbose log links against these;
// the log itself exists only in the product build.
#include "reporting/verbose_log.h"

namespace lk {
void verbose_log(const wchar_t*, const wchar_t*, int) {}
void verbose_log_format(const wchar_t*, int, const wchar_t*, ...) {}
}  // namespace lk
