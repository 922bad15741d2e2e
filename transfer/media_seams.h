// Plugs the media layer into the file-system helpers: their URL opener
// (path_exists with flag 16, copy_file from a URL) reads through lk::file.
#pragma once

namespace lk {

// Installs the opener. Runs by itself at start-up in every program that
// links lk::file; calling it again does no harm.
void install_media_seams();

}  // namespace lk
