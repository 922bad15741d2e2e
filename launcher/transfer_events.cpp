// The transfer-event callbacks of the run (see transfer_events.h).
#include "launcher/transfer_events.h"

#include "launcher/result_codes.h"
#include "ui/cancel_request.h"
#include "ui/message_pump.h"

HRESULT STDMETHODCALLTYPE transfer_events::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, engine_abi::iid_transfer_events) ||
      IsEqualGUID(iid, engine_abi::iid_transfer_events2) || IsEqualGUID(iid, engine_abi::iid_transfer_events3)) {
    *out = static_cast<DOvideTransferEvents3*>(this);  // not counted: the run outlives the engine
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// One pending message, so that the dialog stays alive while the engine
// keeps the thread busy between callbacks.
void transfer_events::pump_one_message() { ui::dispatch_waiting_messages(1); }

HRESULT STDMETHODCALLTYPE transfer_events::progress(ULONG byte_count) {
  pump_one_message();
  if (!transfer_started_) {
    transfer_started_ = true;
    transfer_start_tick_ = GetTickCount();
  }
  transfer_done += byte_count;
  // A total of 0 gives no position: there is nothing to divide by.
  if (sink_.init_dialog_exists() && transfer_total != 0) {
    std::uint64_t percent = transfer_done * 100 / transfer_total;
    if (percent > 100) percent = 100;  // an engine that sends more than it announced stops at 95
    const std::int64_t from = sink_.progress_position();
    const int position = int(from + (95 - from) * std::int64_t(percent) / 100);
    if (position != last_sent_position_) {
      sink_.send_progress(position);
      last_sent_position_ = position;
      if (settings_.from_internet) sink_.refresh_transfer_texts(transfer_start_tick_, transfer_total, transfer_done);
    }
  }
  if (ui::cancel_requested()) {
    ui::set_cancel_requested(false);
    return failure::cancelled;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE transfer_events::file_request(BSTR file_path, LONG* answer) {
  if (!answer) return E_POINTER;
  stringx path(file_path ? file_path : L"");
  // The bootstrapper of 64-bit engines asks again; its requests are
  // counted, but the answer stays the engine state like every other one.
  if (path.path_file_name().equals(L"LKBEW64.exe") && retry_count < 10) ++retry_count;
  if ((engine_state == engine_states::running || engine_state == engine_states::reboot_pending) && cleanup_ &&
      !path.empty())
    cleanup_->add_file(path);
  *answer = engine_state;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE transfer_events::transfer_rate(ULONG bytes_per_second) {
  if (settings_.from_internet) sink_.report_transfer_rate(bytes_per_second);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE transfer_events::product_text(BSTR* text) {
  if (!text) return E_POINTER;
  *text = SysAllocString(sink_.product_text().c_str());
  return S_OK;
}
