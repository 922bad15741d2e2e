// The exception unwinder's entry lookup and table registration, as the
// product provides them in place of the C++ runtime's (for the compiler's
// DWARF unwinding on 32-bit Windows only; see unwind_lookup.cpp).
#pragma once

extern "C" {

// What the unwinder learns of a found entry besides the entry itself.
struct lk_unwind_bases {
  void* tbase;
  void* dbase;
  void* func;  // the first address of the code the entry describes
};

// Called by the start-up code with the image's unwind table and storage of
// its own (at least two pointers), and at exit.
void __register_frame_info(const void* table, void* storage);
void* __deregister_frame_info(const void* table);
// The entry whose code holds pc, or null when none does (the unwinding
// then ends there).
const void* _Unwind_Find_FDE(void* pc, lk_unwind_bases* bases);
}
