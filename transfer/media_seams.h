// Plugs the media layer into the file-system helpers: their URL opener
// (path_exists with flag 16, copy_file from a URL) reads through lk::file.
#pragma once

namespace lk {

// Installs the opener; the entry point (and the unit-test entry) calls it at
// start-up, before anything opens a URL. Calling it again does no harm.
void install_media_seams();

}  // namespace lk
