// Access to the loopback test server from the transfer tests: its port (from
// the file that ctest names in the environment), URLs, the pattern of its
// bodies, and the requests it recorded for a test id.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stringx.h"

namespace lk_test {

// The port in the file named by the environment variable, 0 when missing.
int server_port(const wchar_t* variable);
// "http://127.0.0.1:<port>" + path (or https).
stringx server_url(const wchar_t* path, bool tls = false);
// A test id unique in this run of the server.
stringx unique_id(const char* prefix);
// Byte i of every /data body: word j (little-endian) is j.
inline unsigned char pattern_byte(std::uint64_t i) { return (unsigned char)((i / 4) >> (8 * (i % 4))); }
// Index of the first byte of `data` that differs from the pattern starting
// at `offset`, or -1 when all match.
long long first_mismatch(const std::vector<char>& data, std::uint64_t offset);
// The whole body of a URL read through lk::http_file; empty on failure.
std::string fetch(const stringx& url);
// The lines the server recorded for `id`.
std::vector<std::string> server_log(const stringx& id);

}  // namespace lk_test
