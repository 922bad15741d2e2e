// The launcher's result codes (exit codes naming the stage that failed) and
// the failure codes that travel through the recovery scopes.
#pragma once
#include <cstdint>

namespace result {

constexpr std::int32_t success = 0;
constexpr std::int32_t reached_error_dialog = -5001;
constexpr std::int32_t engine_typelib = -5003;
constexpr std::int32_t engine_object = -5004;
constexpr std::int32_t package_header = -5005;
constexpr std::int32_t support_folders = -5006;
constexpr std::int32_t engine_language = -5008;
constexpr std::int32_t engine_prepare_first = -5009;
constexpr std::int32_t engine_prepare_second = -5011;
constexpr std::int32_t engine_run = -5012;
constexpr std::int32_t relaunch = -5017;
constexpr std::int32_t startup_ui = -6008;
// ERROR_SUCCESS_REBOOT_REQUIRED, which deployment tools take as "restart now".
constexpr std::int32_t restart_required = 3010;

}  // namespace result

namespace failure {

constexpr std::int32_t cancelled = std::int32_t(0x80042000u);
constexpr std::int32_t no_rights = std::int32_t(0x80042002u);
constexpr std::int32_t disk_space = std::int32_t(0x8004232Bu);
constexpr std::int32_t unexpected = std::int32_t(0x8000FFFFu);
// A silent or automatic run's prerequisite phase stopped (a prerequisite
// failed, was refused or needs rights the run lacks): ERROR_INSTALL_FAILURE.
constexpr std::int32_t prerequisites_failed = std::int32_t(0x80070643u);
// A silent or automatic run's prerequisite phase left a restart due; the
// run ends with 3010 once the resume is registered.
constexpr std::int32_t restart_due = std::int32_t(0x80042003u);
// The elevated copy that the prerequisite dialog starts runs the phase
// alone; its result (0, 2 or 7) rides in the low byte and becomes the copy's
// exit code, which the waiting launcher takes as the phase's result.
constexpr std::int32_t prerequisites_only = std::int32_t(0x80042100u);
inline bool is_prerequisites_only(std::int32_t code) {
  return (std::uint32_t(code) & 0xFFFFFF00u) == std::uint32_t(prerequisites_only);
}

// 0x80070000 with the low 16 bits of a positive Win32 error; other values as they are.
constexpr std::int32_t from_win32(std::int32_t v) {
  return v > 0 ? std::int32_t(0x80070000u | (std::uint32_t(v) & 0xFFFFu)) : v;
}

}  // namespace failure
