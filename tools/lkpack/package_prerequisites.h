// The prerequisites part of build-package: the .prq files that setup.ini's
// [LKSetupPrerequisites] names, and the files they describe that the package
// carries on its media (LKSetupPrerequisites\<Id>\<file>).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace lkpack {

// Copies DESCRIPTION/LKSetupPrerequisites/<PreReqN> into OUTPUT, and each
// described file found in DESCRIPTION/LKSetupPrerequisites/<Id>/ or in one
// of `media_folders` into OUTPUT/LKSetupPrerequisites/<Id>/. A file that is
// neither found nor has a URL is an error, and so is a description whose
// first file is on the media while a later one is not (the launcher then
// fetches nothing). Returns false after printing the error; `summary`
// receives one line per prerequisite.
bool package_prerequisites(const std::filesystem::path& description, const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& media_folders,
                           std::vector<std::string>* summary);

}  // namespace lkpack
