// Walking the nodes of a version resource's block.
#include "foundation/version_block.h"

#include <cstring>

namespace lk {
namespace version_block {
namespace {

struct node {
  std::size_t begin = 0, end = 0;        // the node's bytes
  std::size_t key = 0, key_units = 0;    // the key's first unit and its length
  std::size_t value = 0, value_bytes = 0;
  bool text = false;
  std::size_t children = 0;
};

class reader {
 public:
  reader(const void* block, std::size_t size) : p_(static_cast<const std::uint8_t*>(block)), size_(size) {}

  std::uint16_t unit(std::size_t at) const {
    std::uint16_t v;
    std::memcpy(&v, p_ + at, 2);
    return v;
  }
  static std::size_t aligned(std::size_t at) { return (at + 3) & ~std::size_t(3); }

  // The node at `at` inside [.., limit); false when it does not fit.
  bool read(std::size_t at, std::size_t limit, node& n) const {
    if (at > limit || limit - at < 6) return false;
    const std::size_t length = unit(at), value_length = unit(at + 2), type = unit(at + 4);
    if (length < 6 || length > limit - at) return false;
    n.begin = at;
    n.end = at + length;
    n.key = at + 6;
    std::size_t k = n.key;
    while (k + 2 <= n.end && unit(k) != 0) k += 2;
    if (k + 2 > n.end) return false;  // the key's terminator must be inside
    n.key_units = (k - n.key) / 2;
    n.value = aligned(k + 2);
    n.text = type == 1;
    n.value_bytes = n.text ? value_length * 2 : value_length;
    if (n.value > n.end) n.value = n.end;
    if (n.value_bytes > n.end - n.value) return false;
    n.children = aligned(n.value + n.value_bytes);
    return true;
  }

  bool key_is(const node& n, const wchar_t* name, std::size_t units) const {
    if (n.key_units != units) return false;
    for (std::size_t i = 0; i < units; ++i) {
      std::uint16_t a = unit(n.key + 2 * i), b = std::uint16_t(name[i]);
      if (a >= 'A' && a <= 'Z') a = std::uint16_t(a + 32);
      if (b >= 'A' && b <= 'Z') b = std::uint16_t(b + 32);
      if (a != b) return false;
    }
    return true;
  }

  // The child of `parent` with that key.
  bool child(const node& parent, const wchar_t* name, std::size_t units, node& found) const {
    for (std::size_t at = parent.children; at < parent.end;) {
      node n;
      if (!read(at, parent.end, n)) return false;
      if (key_is(n, name, units)) {
        found = n;
        return true;
      }
      at = aligned(n.end);
    }
    return false;
  }

  std::size_t size() const { return size_; }
  const std::uint8_t* at(std::size_t offset) const { return p_ + offset; }

 private:
  const std::uint8_t* p_;
  std::size_t size_;
};

}  // namespace

answer query(const void* block, std::size_t size, const wchar_t* path, const void** value, std::size_t* bytes) {
  *value = nullptr;
  *bytes = 0;
  if (!block || !path) return answer::missing;
  reader r(block, size);
  node current;
  static const wchar_t root_key[] = L"VS_VERSION_INFO";
  if (!r.read(0, size, current) || !r.key_is(current, root_key, sizeof root_key / sizeof root_key[0] - 1)) {
    // The older (16-bit) form: an 8-bit key right after a 4-byte header.
    const bool older_form = size >= 4 + sizeof "VS_VERSION_INFO" &&
                            std::memcmp(r.at(4), "VS_VERSION_INFO", sizeof "VS_VERSION_INFO") == 0;
    return older_form ? answer::not_unicode : answer::missing;
  }
  for (const wchar_t* p = path; *p;) {
    while (*p == L'\\') ++p;
    const wchar_t* start = p;
    while (*p && *p != L'\\') ++p;
    if (p == start) break;
    node next;
    if (!r.child(current, start, std::size_t(p - start), next)) return answer::missing;
    current = next;
  }
  std::size_t length = current.value_bytes;
  if (current.text) {
    // A text is handed out only with its terminator inside the node.
    std::size_t k = current.value;
    while (k + 2 <= current.end && r.unit(k) != 0) k += 2;
    if (k + 2 > current.end) return answer::missing;
    length = k - current.value;
  }
  *value = r.at(current.value);
  *bytes = length;
  return answer::found;
}

}  // namespace version_block
}  // namespace lk
