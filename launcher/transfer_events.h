// The launcher's answers to the engine's transfer events: the progress of
// the engine's transfer towards 95 on the initialization dialog, the
// transfer texts when installing from the web, the engine's temporary files
// for the clean-up list, and the fixed answers the engine expects.
#pragma once
#include <cstdint>

#include "foundation/cleanup_list.h"
#include "foundation/stringx.h"
#include "contracts/engine_interfaces.h"
#include "contracts/setup_settings.h"

// What the events need of the run's user interface; CSetup implements it.
class engine_progress_sink {
 public:
  virtual ~engine_progress_sink() = default;
  // The initialization dialog object exists (progress is shown only then).
  virtual bool init_dialog_exists() = 0;
  // The position the main stages last gave the progress bar.
  virtual int progress_position() = 0;
  // Puts the bar of the window that shows progress at position.
  virtual void send_progress(int position) = 0;
  // The time-left and rate texts from the transfer so far (from the web only).
  virtual void refresh_transfer_texts(DWORD start_tick, std::uint64_t total, std::uint64_t done) = 0;
  // The rate the engine reports, in bytes per second (from the web only).
  virtual void report_transfer_rate(ULONG bytes_per_second) = 0;
  // The product text of the string table for the engine.
  virtual stringx product_text() = 0;
};

// Engine states the launcher answers with (slot 11).
namespace engine_states {
constexpr std::int32_t constructed = 3;
constexpr std::int32_t running = 5;  // told to run or to stop
constexpr std::int32_t reboot_pending = 100;
}  // namespace engine_states

// Not reference counted: AddRef gives 2 and Release 1; the object must
// outlive the engine (CSetup owns it and releases the engine first).
class transfer_events : public DOvideTransferEvents3 {
 public:
  transfer_events(const CSetupSettings& settings, engine_progress_sink& sink, lk::cleanup_list* cleanup)
      : settings_(settings), sink_(sink), cleanup_(cleanup) {}
  transfer_events(const transfer_events&) = delete;
  transfer_events& operator=(const transfer_events&) = delete;
  virtual ~transfer_events() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE event_3(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_4(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_5(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_6(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE progress(ULONG byte_count) override;
  HRESULT STDMETHODCALLTYPE query_8(LONG, LONG, LONG* answer) override { return answer_with(answer, 6, S_OK); }
  HRESULT STDMETHODCALLTYPE query_9(LONG, LONG, LONG* answer) override { return answer_with(answer, 5, S_OK); }
  HRESULT STDMETHODCALLTYPE query_10(LONG, LONG, LONG, LONG* answer) override { return answer_with(answer, 3, S_OK); }
  HRESULT STDMETHODCALLTYPE file_request(BSTR file_path, LONG* answer) override;
  HRESULT STDMETHODCALLTYPE query_12(LONG, LONG, LONG, LONG, LONG* answer) override { return answer_with(answer, 3, S_OK); }
  HRESULT STDMETHODCALLTYPE event_13(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_14(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE query_15(LONG, LONG, LONG* answer) override { return answer_with(answer, 6, S_OK); }
  HRESULT STDMETHODCALLTYPE transfer_rate(ULONG bytes_per_second) override;
  HRESULT STDMETHODCALLTYPE query_17(LONG, LONG, LONG, LONG, LONG* answer) override { return answer_with(answer, 3, S_FALSE); }
  HRESULT STDMETHODCALLTYPE event_18(LONG, LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE product_text(BSTR* text) override;

  // The run's transfer counters and engine state (CSetup's fields).
  std::uint64_t transfer_total = 0;  // set from the support folder's size
  std::uint64_t transfer_done = 0;
  std::int32_t engine_state = engine_states::constructed;
  std::int32_t retry_count = 0;

 private:
  static HRESULT answer_with(LONG* answer, LONG value, HRESULT result) {
    if (!answer) return E_POINTER;
    *answer = value;
    return result;
  }
  void pump_one_message();

  const CSetupSettings& settings_;
  engine_progress_sink& sink_;
  lk::cleanup_list* cleanup_;
  int last_sent_position_ = -1;
  DWORD transfer_start_tick_ = 0;
  bool transfer_started_ = false;
};
