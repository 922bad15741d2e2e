// The transfer-event answers, called the way the engine calls them: through
// the raw vtable slot numbers, so that a slot that moved would answer wrongly.
#include "launcher/transfer_events.h"

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

// A progress sink without a dialog that only remembers the transfer rates it receives, so a test
// can tell whether a rate was forwarded.
struct quiet_sink : engine_progress_sink {
  bool init_dialog_exists() override { return false; }
  int progress_position() override { return 0; }
  void send_progress(int) override {}
  void refresh_transfer_texts(DWORD, std::uint64_t, std::uint64_t) override {}
  void report_transfer_rate(ULONG r) override { rates.push_back(r); }
  stringx product_text() override { return L"Product"; }
  std::vector<ULONG> rates;
};

// The function at vtable slot n of an interface pointer.
template <class F>
F slot(void* object, int n) {
  // The first pointer-sized field of a COM object points to its function table, so entry n is the
  // function at slot n; 0 to 2 are those of IUnknown. The caller must pass the object itself as
  // the first argument and choose an F with the right parameters, since the cast checks nothing.
  return reinterpret_cast<F>((*reinterpret_cast<void***>(object))[n]);
}

struct events_fixture : ::testing::Test {
  CSetupSettings settings;
  quiet_sink sink;
  lk::cleanup_list cleanup;
  // Declared after the settings, sink and list it is given, so they exist before it and are
  // destroyed after it.
  transfer_events events{settings, sink, &cleanup};
  // The cast picks the interface whose table the slot numbers refer to.
  IUnknown* raw() { return static_cast<DOvideTransferEvents3*>(&events); }
  void SetUp() override { cleanup.keep_files = true; }
};

TEST_F(events_fixture, AnswersItsThreeIdentifiersWithoutCounting) {
  for (const GUID* iid : {&IID_IUnknown, &engine_abi::iid_transfer_events, &engine_abi::iid_transfer_events2,
                          &engine_abi::iid_transfer_events3}) {
    void* out = nullptr;
    EXPECT_EQ(raw()->QueryInterface(*iid, &out), S_OK);
    EXPECT_EQ(out, raw());
  }
  // Starts out non-null to show that a refused request clears the caller's pointer.
  void* out = raw();
  EXPECT_EQ(raw()->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(raw()->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // The four successful requests above added no references: the count was still 1, so AddRef gives
  // 2. The object is a fixture member and does not live by its count.
  EXPECT_EQ(raw()->AddRef(), 2u);
  EXPECT_EQ(raw()->Release(), 1u);
}

// These types must match the slot's real parameter list. Under the 32-bit stdcall convention the
// called function removes the arguments, so a wrong number of them would upset the stack.
typedef HRESULT(STDMETHODCALLTYPE* two_values)(void*, LONG, LONG);
typedef HRESULT(STDMETHODCALLTYPE* three_values)(void*, LONG, LONG, LONG);
typedef HRESULT(STDMETHODCALLTYPE* out_third)(void*, LONG, LONG, LONG*);
typedef HRESULT(STDMETHODCALLTYPE* out_fourth)(void*, LONG, LONG, LONG, LONG*);
typedef HRESULT(STDMETHODCALLTYPE* out_fifth)(void*, LONG, LONG, LONG, LONG, LONG*);

TEST_F(events_fixture, FixedAnswersSitAtTheirSlotsAndNullOutPlacesGiveEPointer) {
  for (int n : {3, 4, 5, 6, 13, 14}) EXPECT_EQ(slot<two_values>(raw(), n)(raw(), 1, 2), S_FALSE) << n;
  EXPECT_EQ(slot<three_values>(raw(), 18)(raw(), 1, 2, 3), S_FALSE);
  const struct {
    int slot;
    // Position of the out pointer among the arguments after the object; it selects the function
    // type used in the loop.
    int out_position;
    LONG answer;
    HRESULT result;
  } cases[] = {{8, 3, 6, S_OK}, {9, 3, 5, S_OK}, {10, 4, 3, S_OK}, {12, 5, 3, S_OK}, {15, 3, 6, S_OK}, {17, 5, 3, S_FALSE}};
  // The answer starts at -1, which no slot returns, so a slot that writes nothing is noticed. Slot
  // 17 shows why result and answer are checked apart: it returns S_FALSE and still writes 3.
  for (const auto& c : cases) {
    LONG answer = -1;
    HRESULT with = 0, without = 0;
    if (c.out_position == 3) {
      with = slot<out_third>(raw(), c.slot)(raw(), 0, 0, &answer);
      without = slot<out_third>(raw(), c.slot)(raw(), 0, 0, nullptr);
    } else if (c.out_position == 4) {
      with = slot<out_fourth>(raw(), c.slot)(raw(), 0, 0, 0, &answer);
      without = slot<out_fourth>(raw(), c.slot)(raw(), 0, 0, 0, nullptr);
    } else {
      with = slot<out_fifth>(raw(), c.slot)(raw(), 0, 0, 0, 0, &answer);
      without = slot<out_fifth>(raw(), c.slot)(raw(), 0, 0, 0, 0, nullptr);
    }
    EXPECT_EQ(with, c.result) << "slot " << c.slot;
    EXPECT_EQ(answer, c.answer) << "slot " << c.slot;
    EXPECT_EQ(without, E_POINTER) << "slot " << c.slot;
  }
  typedef HRESULT(STDMETHODCALLTYPE * out_string)(void*, BSTR*);
  BSTR text = nullptr;
  EXPECT_EQ(slot<out_string>(raw(), 19)(raw(), &text), S_OK);
  EXPECT_EQ(u8(text), "Product");
  // The string is handed over to the caller, who has to free it.
  SysFreeString(text);
  EXPECT_EQ(slot<out_string>(raw(), 19)(raw(), nullptr), E_POINTER);
}

typedef HRESULT(STDMETHODCALLTYPE* file_request_fn)(void*, BSTR, LONG*);

TEST_F(events_fixture, FileRequestsAnswerTheEngineStateAndCountTheBootstrapper) {
  BSTR file = SysAllocString(L"C:\\temp\\x\\LKBEW64.exe");
  LONG answer = 0;
  // Twelve requests leave retry_count at 10, so the counter does not follow every call, while each
  // call still succeeds and the last one answers 3.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(slot<file_request_fn>(raw(), 11)(raw(), file, &answer), S_OK);
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(events.retry_count, 10);
  // The answer depends on the engine state at the time of the call: the same file now gets 100
  // instead of 3.
  events.engine_state = engine_states::reboot_pending;
  EXPECT_EQ(slot<file_request_fn>(raw(), 11)(raw(), file, &answer), S_OK);
  EXPECT_EQ(answer, 100);
  EXPECT_EQ(slot<file_request_fn>(raw(), 11)(raw(), file, nullptr), E_POINTER);
  SysFreeString(file);
}

TEST_F(events_fixture, RatesReachTheTextsOnlyFromTheWeb) {
  typedef HRESULT(STDMETHODCALLTYPE * rate_fn)(void*, ULONG);
  // A run from local media accepts the rate with S_OK but does not forward it, so the engine sees
  // no difference.
  EXPECT_EQ(slot<rate_fn>(raw(), 16)(raw(), 1536), S_OK);
  EXPECT_TRUE(sink.rates.empty());
  // Changed after the events object was built, and the next call already follows it: the object
  // reads these same settings, not a copy.
  settings.from_internet = true;
  EXPECT_EQ(slot<rate_fn>(raw(), 16)(raw(), 1536), S_OK);
  EXPECT_EQ(sink.rates, std::vector<ULONG>{1536});
  // Slot 7 without a dialog counts the bytes and sends nothing.
  EXPECT_EQ(slot<rate_fn>(raw(), 7)(raw(), 100), S_OK);
  EXPECT_EQ(events.transfer_done, 100u);
}

}  // namespace
