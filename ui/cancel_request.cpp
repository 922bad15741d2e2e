// Storage of the cancel-requested flag.
#include "ui/cancel_request.h"

namespace ui {
namespace {
bool g_cancel_requested = false;
}
bool cancel_requested() { return g_cancel_requested; }
void set_cancel_requested(bool requested) { g_cancel_requested = requested; }
}  // namespace ui
