// The transfer tests' view of the loopback server (see http_test_server.h).
#include "tests/unit/transfer/http_test_server.h"

#include <cstdio>
#include <memory>

#include "transfer/http_file.h"
#include "transfer/http_stream.h"

namespace lk_test {

int server_port(const wchar_t* variable) {
  // An unset or empty variable gives 0 before any file is touched.
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(variable, path, MAX_PATH)) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // Zero-filled, and the read below takes at most 15 of the 16 bytes, so atoi finds a terminator.
  // A failed read leaves the text empty, which gives 0.
  char text[16] = {};
  DWORD read = 0;
  ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
  CloseHandle(file);
  return std::atoi(text);
}

stringx server_url(const wchar_t* path, bool tls) {
  int port = server_port(tls ? L"LK_TEST_HTTPS_PORT_FILE" : L"LK_TEST_HTTP_PORT_FILE");
  return stringx::formatted(L"%s://127.0.0.1:%d%s", tls ? L"https" : L"http", port, path);
}

stringx unique_id(const char* prefix) {
  static int counter = 0;
  // Process id and tick count separate runs; the counter separates ids made within the same tick.
  return stringx::formatted(L"%hs-%lu-%lu-%d", prefix, GetCurrentProcessId(), GetTickCount(), ++counter);
}

long long first_mismatch(const std::vector<char>& data, std::uint64_t offset) {
  // The result counts from the start of data: with offset 100 and a wrong data[3] it is 3, not
  // 103.
  for (size_t i = 0; i < data.size(); ++i)
    if ((unsigned char)data[i] != pattern_byte(offset + i)) return (long long)i;
  return -1;
}

std::string fetch(const stringx& url) {
  lk::http_file http(L"lk-test", 10000, 0, nullptr, nullptr, 0);
  if (!http.set_url(url.c_str(), nullptr, lk::http_request_flags)) return std::string();
  std::string body;
  char buffer[4096];
  DWORD got = 0;
  while (http.read_with_retries(buffer, sizeof(buffer), got) && got > 0) body.append(buffer, got);
  return body;
}

std::vector<std::string> server_log(const stringx& id) {
  std::string text = fetch(server_url((L"/log/" + id).c_str()));
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text ended by a newline becomes a line, so an empty reply gives no lines and "a\nb\n"
  // gives two.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace lk_test
