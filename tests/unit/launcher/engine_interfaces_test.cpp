// The engine interfaces' slot numbers as the compiler lays out the vtables
// (the Itanium C++ ABI of GCC encodes a virtual member pointer as 1 plus the
// slot's byte offset), beside the compile-time checks in the header.
#include "contracts/engine_interfaces.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the vtable slot out of a virtual member pointer and compares it with the number expected
// for each named engine method. The test passes each pointer to slot_of, which copies its bytes
// into a two-word struct and decodes the first word. No engine object is created and no method is
// called, so only the declarations are under test. Adding, removing or reordering a virtual method
// ahead of a named one shifts its slot and fails that expectation.
template <class M>
int slot_of(M member) {
  struct { std::uintptr_t ptr; std::ptrdiff_t adj; } rep;
  static_assert(sizeof(member) == sizeof(rep), "unexpected member pointer size");
  std::memcpy(&rep, &member, sizeof rep);
  // An odd first word marks a virtual function: with 8-byte pointers, slot 7 lies at offset 56 and
  // is stored as 57, and (57 - 1) / 8 gives 7 again. A non-virtual function stores its even code
  // address instead and gives -1, which equals no expected slot.
  return (rep.ptr & 1) ? int((rep.ptr - 1) / sizeof(void*)) : -1;
}

TEST(EngineInterfacesTest, NamedOperationsSitAtTheirSlots) {
  EXPECT_EQ(slot_of(&IEngineObject::open_package_header), 7);
  EXPECT_EQ(slot_of(&IEngineServiceProvider::query_service), 3);
  EXPECT_EQ(slot_of(&IEnginePackage::get_components), 7);
  EXPECT_EQ(slot_of(&IEnginePackage::get_engine_control), 8);
  EXPECT_EQ(slot_of(&IEnginePackage::set_language), 11);
  EXPECT_EQ(slot_of(&IEnginePackage::set_package_mode), 17);
  EXPECT_EQ(slot_of(&IEnginePlatformOptions::set_platform), 36);
  EXPECT_EQ(slot_of(&IEngineResult::get_result), 57);
  EXPECT_EQ(slot_of(&IEngineControl::prepare), 3);
  EXPECT_EQ(slot_of(&IEngineControl::resume), 4);
  EXPECT_EQ(slot_of(&IEngineNotification::notify), 4);
  EXPECT_EQ(slot_of(&IEngineCommands::get_value), 7);
  EXPECT_EQ(slot_of(&IEngineCommands::set_command_line), 9);
  EXPECT_EQ(slot_of(&IEngineCommands::set_ini_path), 10);
  EXPECT_EQ(slot_of(&IEngineCollection::item), 8);
  EXPECT_EQ(slot_of(&IEngineSize::get_low), 3);
  EXPECT_EQ(slot_of(&IEngineSize::get_high), 4);
  EXPECT_EQ(slot_of(&IEngineComponent::set_mode), 15);
  EXPECT_EQ(slot_of(&IEngineComponent::get_children), 37);
  EXPECT_EQ(slot_of(&IEngineComponent::get_size), 41);
  EXPECT_EQ(slot_of(&IEngineComponent::run), 42);
  EXPECT_EQ(slot_of(&IEngineComponent::attach_host), 43);
  EXPECT_EQ(slot_of(&IEngineComponent::create_folders), 44);
  EXPECT_EQ(slot_of(&IEngineComponent::stop), 45);
  EXPECT_EQ(slot_of(&IEngineProperties::get_property), 7);
  EXPECT_EQ(slot_of(&IEngineProperties::set_property), 8);
  EXPECT_EQ(slot_of(&IEnginePropertyOptions::set_property_option), 17);
  EXPECT_EQ(slot_of(&IEngineRebootQuery::reboot_pending), 7);
  EXPECT_EQ(slot_of(&IEngineWindowService::get_window_object), 7);
  EXPECT_EQ(slot_of(&IEngineWindowTarget::set_window), 22);
  EXPECT_EQ(slot_of(&DOvideTransferEvents3::progress), 7);
  // Slots 8 to 10 have no expectation of their own, but a change in their number still moves this
  // one.
  EXPECT_EQ(slot_of(&DOvideTransferEvents3::file_request), 11);
  EXPECT_EQ(slot_of(&DOvideTransferEvents3::transfer_rate), 16);
  EXPECT_EQ(slot_of(&DOvideTransferEvents3::product_text), 19);
}

}  // namespace
