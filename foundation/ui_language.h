// The system's user-interface language, for choosing the setup's language.
#pragma once

namespace lk {

// GetSystemDefaultUILanguage where the kernel has it; otherwise the
// language of the default user's locale in the registry; 0x0409 when
// nothing can be read.
unsigned short system_ui_language();

// The registry answer alone (HKU\.Default ResourceLocale, then Locale),
// for systems without GetSystemDefaultUILanguage; 0x0409 when neither reads.
unsigned short ui_language_from_registry();

}  // namespace lk
