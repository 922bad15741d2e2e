// The product's clock of the transfer estimates.
#include <windows.h>

#include "transfer/transfer_strings.h"

namespace lk {

std::uint32_t system_ticks() { return GetTickCount(); }

}  // namespace lk
