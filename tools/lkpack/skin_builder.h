// Building skin packages, shared by `lkpack skin` and `build-package`: the
// pictures a folder's skin.ini names, checked to exist and to decode as the
// launcher decodes them, packed and scrambled.
#pragma once
#include <filesystem>
#include <string>

namespace lkpack {

// Writes the package of `folder` to `output`. False with the reason printed
// to stderr (prefixed by `command`) when skin.ini is missing, names a
// picture the folder lacks or one the launcher could not draw.
bool build_skin_package(const std::filesystem::path& folder, const std::filesystem::path& output, const char* command);

}  // namespace lkpack
