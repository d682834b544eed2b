#include "shell/app.h"

#include "shell/background_painter.h"
#include "shell/event_loop.h"
#include "shell/png_image.h"

namespace netglance {
namespace {
constexpr UINT kTimerPeriodMilliseconds = 1000;
}  // namespace

NetglanceApp::NetglanceApp(HINSTANCE module, HANDLE heap, TrayShell& tray, Win32MonitorEnv::MillisecondClock clock)
    : module_(module),
      events_(heap),
      sampler_(ipHelper_),
      tray_(tray),
      graph_(canvas_),
      env_(sampler_, tray_, window_.label(), clock),
      monitor_(env_, graph_) {
  window_.ForwardResumeTo(monitor_);
}

bool NetglanceApp::Start() {
  // The members above already hold the monitor's starting state: no history, no baseline.
  runtime_ = InitGuiRuntime(module_);
  background_.reset(LoadPngFromMemory(kBackgroundPicture, kBackgroundPictureSize));

  if (!window_.Create(runtime_, events_, tray_)) {
    // Nothing could ever close a loop without a window: give back what was made and stop.
    Shutdown();
    return false;
  }
  SetWindowBackground(window_.get(), background_.get());

  window_.label().Create(window_.get(), runtime_);
  window_.label().SetColours();
  window_.view().Create(window_.get(), runtime_);
  canvas_.ShowIn(window_.view().get());

  window_.MakeToolWindow();
  SetTimer(window_.get(), kMainTimerId, kTimerPeriodMilliseconds, nullptr);
  tray_.AddTrayIndicator(window_.get());
  window_.Show();
  return true;
}

void NetglanceApp::Run() {
  EventWait wait(events_, window_.get(), runtime_.accelerators.get());
  RunEventLoop([&wait] { return wait.Next(); }, [this] {
    RunTimerTick(window_.get(), kMainTimerId, kTimerPeriodMilliseconds, [this] {
      monitor_.MonitorTick();
      // On every tick, also one that shows nothing (offline, no sample): an unsure tray icon
      // finds out then whether the shell holds it.
      tray_.UpdateTrayIndicator();
    });
  });
}

void NetglanceApp::Shutdown() {
  ReleaseWindowBackgrounds();
  tray_.RemoveTrayIndicator();
  // IP Helper is freed at the end of every read; WinINet stays loaded until here.
  env_.UnloadWinInet();
  window_.Destroy();
  canvas_.ShowIn(nullptr);
  runtime_.accelerators.reset();
  // The view is gone, so the images it showed can go.
  graph_.ReleaseCurrentImage();
  background_.reset();
}

int RunNetglance(HINSTANCE module, HANDLE heap) {
  NetglanceApp app(module, heap, SystemTrayShell());
  if (!app.Start()) return 1;
  app.Run();
  app.Shutdown();
  return 0;
}

}  // namespace netglance
