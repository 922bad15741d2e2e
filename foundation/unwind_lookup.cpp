// The exception unwinder's lookup of the unwind entry (FDE) that describes a
// code address, in place of the C++ runtime's own. The runtime's sorts every
// entry into a search array on the first exception (9 KB of code with its
// heap sort, merge and the support for tables of other programs' making);
// the launcher has one table, registered at start-up before any thread runs,
// and exceptions are for failures, so a scan of its few hundred entries on
// each frame (microseconds) serves. Entries the scan cannot read (an
// encoding this compiler never writes) are passed over: an address found
// nowhere ends the unwinding as the runtime's own lookup would.
#if defined(_WIN32) && defined(__GNUC__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)
#include <cstdint>
#include <cstring>

#include "foundation/unwind_lookup.h"

namespace {

// The start-up code's registration object (several pointers of its own
// storage); its first two hold the table and the next registration.
struct registration {
  const unsigned char* table;
  registration* next;
};

registration* g_registered = nullptr;

enum : unsigned char {
  enc_absptr = 0x00, enc_udata2 = 0x02, enc_udata4 = 0x03, enc_sdata2 = 0x0A, enc_sdata4 = 0x0B,
  enc_pcrel = 0x10, enc_aligned = 0x50, enc_omit = 0xFF,
};

uint32_t read_u32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

const unsigned char* skip_leb(const unsigned char* p) {
  while (*p++ & 0x80) {
  }
  return p;
}

// Bytes of a value in the encoding's format: 0 for a variable length
// (LEB128), -1 for one this does not read.
int value_size(unsigned char encoding) {
  switch (encoding & 0x0F) {
    case enc_absptr: case enc_udata4: case enc_sdata4: return 4;
    case enc_udata2: case enc_sdata2: return 2;
    case 0x01: case 0x09: return 0;
    default: return -1;
  }
}

// The encoding of the code addresses of the CIE's FDEs, enc_omit for a CIE
// this does not read.
unsigned char address_encoding(const unsigned char* cie) {
  const unsigned char* p = cie + 8;
  unsigned char version = *p++;
  const char* augmentation = reinterpret_cast<const char*>(p);
  p += std::strlen(augmentation) + 1;
  if (!*augmentation) return enc_absptr;
  if (*augmentation != 'z') return enc_omit;
  p = skip_leb(skip_leb(p));                    // code and data alignment
  p = version == 1 ? p + 1 : skip_leb(p);       // return address register
  p = skip_leb(p);                              // augmentation data length
  for (const char* a = augmentation + 1; *a; ++a) {
    if (*a == 'R') return *p;
    if (*a == 'L') {
      ++p;
    } else if (*a == 'P') {
      unsigned char encoding = *p++;
      int size = value_size(encoding);
      if (size < 0 || (encoding & 0x70) == enc_aligned) return enc_omit;
      p = size ? p + size : skip_leb(p);
    } else if (*a != 'S') {
      return enc_omit;
    }
  }
  return enc_absptr;
}

// Reads an FDE's first address and the length of its code; false for an
// encoding this does not read.
bool read_range(const unsigned char* p, unsigned char encoding, uintptr_t* begin, uintptr_t* length) {
  int size = value_size(encoding);
  if (size <= 0 || (encoding & 0x80) || (encoding & 0x70 & ~enc_pcrel)) return false;
  auto value = [size, encoding](const unsigned char* at) -> uintptr_t {
    if (size == 4) return read_u32(at);
    uint16_t v = uint16_t(at[0] | at[1] << 8);
    return (encoding & 0x0F) == enc_sdata2 ? uintptr_t(intptr_t(int16_t(v))) : v;
  };
  *begin = value(p) + ((encoding & 0x70) == enc_pcrel ? reinterpret_cast<uintptr_t>(p) : 0);
  *length = value(p + size);
  return true;
}

const unsigned char* find_in(const unsigned char* table, uintptr_t pc, uintptr_t* func) {
  const unsigned char* cie = nullptr;
  unsigned char encoding = enc_omit;
  for (const unsigned char* p = table;; ) {
    uint32_t length = read_u32(p);
    if (length == 0 || length == 0xFFFFFFFF) return nullptr;  // the end (or a 64-bit record)
    uint32_t id = read_u32(p + 4);
    if (id != 0) {
      const unsigned char* its_cie = p + 4 - id;
      if (its_cie != cie) {
        cie = its_cie;
        encoding = address_encoding(cie);
      }
      uintptr_t begin, size;
      if (encoding != enc_omit && read_range(p + 8, encoding, &begin, &size) && pc - begin < size) {
        *func = begin;
        return p;
      }
    }
    p += 4 + length;
  }
}

}  // namespace

extern "C" {

void __register_frame_info(const void* table, void* storage) {
  auto* t = static_cast<const unsigned char*>(table);
  if (!t || read_u32(t) == 0) return;  // an empty table
  auto* r = static_cast<registration*>(storage);
  r->table = t;
  r->next = g_registered;
  g_registered = r;
}

void* __deregister_frame_info(const void* table) {
  for (registration** r = &g_registered; *r; r = &(*r)->next) {
    if ((*r)->table == table) {
      registration* found = *r;
      *r = found->next;
      return found;
    }
  }
  return nullptr;
}

const void* _Unwind_Find_FDE(void* pc, lk_unwind_bases* bases) {
  for (registration* r = g_registered; r; r = r->next) {
    uintptr_t func;
    if (const unsigned char* fde = find_in(r->table, reinterpret_cast<uintptr_t>(pc), &func)) {
      bases->tbase = nullptr;
      bases->dbase = nullptr;
      bases->func = reinterpret_cast<void*>(func);
      return fde;
    }
  }
  return nullptr;
}

}  // extern "C"
#endif
