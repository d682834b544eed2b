#include "shell/app.h"

#include "shell/background_painter.h"
#include "shell/event_loop.h"
#include "shell/graph_view.h"
#include "shell/main_window.h"
#include "shell/object_registry.h"
#include "shell/png_image.h"
#include "shell/status_label.h"

namespace netglance {
namespace {
constexpr UINT kTimerPeriodMilliseconds = 1000;
}  // namespace

NetglanceApp::NetglanceApp(HINSTANCE module, HANDLE heap, TrayShell& tray)
    : runtime_{module},
      events_(heap),
      sampler_(ipHelper_),
      tray_(tray),
      graph_(canvas_),
      env_(sampler_, tray_),
      monitor_(env_, graph_) {}

bool NetglanceApp::Start() {
  // The members above already hold the monitor's starting state: no history, no previous totals.
  runtime_ = InitGuiRuntime(runtime_.module);
  SetMainEventQueue(&events_);

  HBITMAP background = LoadPngFromMemory(kBackgroundPicture, kBackgroundPictureSize);
  RegisterObject(ObjectKind::Image, kBackgroundImageNumber, background);

  window_ = CreateMainWindow(runtime_);
  if (window_ == nullptr) {
    // Nothing could ever close a loop without a window: give back what was made and stop.
    DestroyMainWindow(runtime_);
    DeleteImage(kBackgroundImageNumber);
    SetMainEventQueue(nullptr);
    return false;
  }
  SetWindowBackground(window_, background);

  HWND label = CreateStatusLabel(window_, runtime_);
  SetStatusLabelColours(label);
  CreateGraphView(window_, runtime_);

  MakeToolWindow(window_);
  SetTimer(window_, kMainTimerNumber, kTimerPeriodMilliseconds, nullptr);
  tray_.AddTrayIndicator(window_);
  SetTaskbarCreatedHandler([this] { tray_.RestoreTrayIndicator(); });
  ShowMainWindow(window_);
  return true;
}

void NetglanceApp::Run() {
  EventWait wait(events_, window_, runtime_.accelerators);
  RunEventLoop([&wait] { return wait.Next(); }, [this] { monitor_.MonitorTick(); });
}

void NetglanceApp::Shutdown() {
  ReleaseWindowBackgrounds();
  tray_.RemoveTrayIndicator();
  SetTaskbarCreatedHandler(nullptr);
  // No library is left to free: the sampler frees IP Helper at the end of every sample.
  DestroyMainWindow(runtime_);
  window_ = nullptr;
  // The view is gone, so the images it showed can go.
  graph_.ReleaseCurrentImage();
  DeleteImage(kBackgroundImageNumber);
  SetMainEventQueue(nullptr);
}

int RunNetglance(HINSTANCE module, HANDLE heap) {
  NetglanceApp app(module, heap, SystemTrayShell());
  if (!app.Start()) return 1;
  app.Run();
  app.Shutdown();
  return 0;
}

}  // namespace netglance
