// Storage of the process-wide last operating-system error.
#include "foundation/os_error.h"

namespace lk {
std::int32_t last_os_error = 0;
}
