// The version resource's block (VS_VERSIONINFO as GetFileVersionInfoW hands
// it out) walked by its documented layout: nodes of length, value length,
// type, UTF-16 key, value and children, each DWORD-aligned. Pure code on
// bytes, bounded by the block: a damaged or hostile resource (a
// prerequisite's file) yields "not found", never a read outside it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace lk {
namespace version_block {

enum class answer { found, missing, not_unicode };

// The value at `path`: components separated by backslashes ("\\" the fixed
// part, "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904B0\\Name"),
// keys compared without regard to ASCII case. A text value is found only
// when its terminator lies inside its node, so *value may be read as a
// terminated string; *bytes is the value's size in bytes (a text's without
// its terminator). not_unicode: the block is no 32-bit (UTF-16) resource,
// whose older form the system must read.
answer query(const void* block, std::size_t size, const wchar_t* path, const void** value, std::size_t* bytes);

}  // namespace version_block
}  // namespace lk
