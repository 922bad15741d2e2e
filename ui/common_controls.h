// The common controls (progress bar, list view, shield buttons) are set up
// when the first window is made, not at start: a silent run never loads
// their library.
#pragma once

namespace lk {

// Registers the common control classes the launcher's windows use, once per
// process; later calls only return the first answer. Returns false when
// the registration fails (a dialog that uses these controls then fails to
// be created, which its creator reports).
bool ensure_common_controls();

}  // namespace lk
