#include "quellar/table/detail/exit_path.h"

#include "quellar/table/exit_path.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "quellar/core/error.h"
#include "quellar/table/work_areas.h"

namespace quellar::table::detail {
namespace {

// Interrupt, termination and a closed terminal end the process mid-export.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_deferralDepth = 0;
volatile sig_atomic_t g_deferredSignal = 0;
volatile sig_atomic_t g_closingForSignal = 0;
volatile sig_atomic_t g_installed = 0;
// Set by InstallExitPath: without it the layer leaves every signal and the
// process's exit to the program.
volatile sig_atomic_t g_exitPathWanted = 0;
volatile long g_utcOffset = 0;
bool g_hookArmed = false;
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

// SIGXFSZ: how many hold it ignored, whether the open tables are among them,
// and its disposition before, when that was the default that ends the process.
volatile sig_atomic_t g_fileSizeHolds = 0;
volatile sig_atomic_t g_tablesHoldFileSize = 0;
volatile sig_atomic_t g_fileSizeChanged = 0;
struct sigaction g_previousFileSize;

void HoldFileSizeSignal() {
  g_fileSizeHolds = g_fileSizeHolds + 1;
  if (g_fileSizeHolds != 1) return;
  sigaction(SIGXFSZ, nullptr, &g_previousFileSize);
  if (g_previousFileSize.sa_handler != SIG_DFL) return;  // ignored or handled already
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  g_fileSizeChanged = 1;
}

void ReleaseFileSizeSignal() {
  g_fileSizeHolds = g_fileSizeHolds - 1;
  if (g_fileSizeHolds != 0 || !g_fileSizeChanged) return;
  sigaction(SIGXFSZ, &g_previousFileSize, nullptr);
  g_fileSizeChanged = 0;
}

void RestoreDispositions() {
  if (g_tablesHoldFileSize) {
    g_tablesHoldFileSize = 0;
    ReleaseFileSizeSignal();
  }
  if (!g_installed) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = 0;
}

// Closes the tables, then raises the signal again under the disposition in
// force before the handlers: the default one ends the process.
void CloseAndRaise(int signal) {
  const int savedErrno = errno;
  g_closingForSignal = 1;
  CloseAllTables();
  RestoreDispositions();
  g_closingForSignal = 0;
  errno = savedErrno;
  // Inside the handler the signal is blocked, and delivered as soon as the
  // handler returns.
  raise(signal);
}

void OnSignal(int signal) {
  if (g_deferralDepth > 0) {
    g_deferredSignal = signal;
    return;
  }
  CloseAndRaise(signal);
}

void InstallHandlers() {
  if (!g_tablesHoldFileSize) {
    g_tablesHoldFileSize = 1;
    HoldFileSizeSignal();
  }
  if (g_installed) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    // A signal the process ignores (a job started in the background) stays ignored.
    if (g_previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
  g_installed = 1;
}

}  // namespace

SignalDeferral::SignalDeferral() {
  g_deferralDepth = g_deferralDepth + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

SignalDeferral::~SignalDeferral() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_deferralDepth = g_deferralDepth - 1;
  if (g_deferralDepth == 0 && g_deferredSignal != 0) {
    const int signal = g_deferredSignal;
    g_deferredSignal = 0;
    CloseAndRaise(signal);
  }
}

void ArmExitPath() {
  if (g_exitPathWanted) {
    // Registered after the work areas exist, so that it runs before they go.
    static const bool atExitRegistered = std::atexit([] { CloseAllTables(); }) == 0;
    (void)atExitRegistered;
  }
  // RunExitHooks runs each hook once and forgets it, so the hook re-arms.
  if (!g_hookArmed) {
    g_hookArmed = true;
    AddExitHook([] {
      g_hookArmed = false;
      CloseAllTables();
    });
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  g_utcOffset = local.tm_gmtoff;
  if (g_exitPathWanted) InstallHandlers();
}

void DisarmSignals() { RestoreDispositions(); }

bool ClosingForSignal() { return g_closingForSignal != 0; }

Date SignalSafeToday() {
  const long long seconds = static_cast<long long>(std::time(nullptr)) + g_utcOffset;
  const long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  return Date::FromDayNumber(days);
}

}  // namespace quellar::table::detail

namespace quellar::table {

void InstallExitPath() { detail::g_exitPathWanted = 1; }

FileSizeSignalIgnored::FileSizeSignalIgnored() : held_(detail::g_exitPathWanted != 0) {
  if (held_) detail::HoldFileSizeSignal();
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
  if (held_) detail::ReleaseFileSizeSignal();
}

}  // namespace quellar::table
