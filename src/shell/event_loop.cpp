// The event queue (a ring buffer on the program's private heap, grown by doubling) and the wait.
#include "shell/event_loop.h"

namespace netglance {
namespace {
constexpr size_t kFirstCapacity = 8;
// How long a failed GetMessageA makes the wait pause at most.
constexpr DWORD kFailedWaitMilliseconds = 100;
}  // namespace

GuiEventQueue::GuiEventQueue(HANDLE heap) : heap_(heap) {}

GuiEventQueue::~GuiEventQueue() {
  if (events_ != nullptr) HeapFree(heap_, 0, events_);
}

bool GuiEventQueue::Grow() {
  if (heap_ == nullptr) return false;
  const size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  auto* grown = static_cast<GuiEvent*>(HeapAlloc(heap_, 0, capacity * sizeof(GuiEvent)));
  if (grown == nullptr) return false;
  for (size_t i = 0; i < count_; ++i) grown[i] = events_[(first_ + i) % capacity_];
  if (events_ != nullptr) HeapFree(heap_, 0, events_);
  events_ = grown;
  capacity_ = capacity;
  first_ = 0;
  return true;
}

void GuiEventQueue::QueueWindowEvent(GuiEvent event) {
  if (closeHeld_) return;  // nothing after a held close request would ever be looked at
  if (count_ == capacity_ && !Grow()) {
    if (event == GuiEvent::Close) closeHeld_ = true;
    return;
  }
  events_[(first_ + count_) % capacity_] = event;
  ++count_;
}

bool GuiEventQueue::TakeWindowEvent(GuiEvent& event) {
  if (count_ == 0) {
    if (!closeHeld_) return false;
    closeHeld_ = false;
    event = GuiEvent::Close;
    return true;
  }
  event = events_[first_];
  first_ = (first_ + 1) % capacity_;
  --count_;
  return true;
}

GuiEvent GuiEventQueue::TakePending() {
  const GuiEvent event = pending_;
  pending_ = GuiEvent::None;
  return event;
}

GuiEvent EventWait::Next() {
  GuiEvent event = GuiEvent::None;
  if (queue_.TakeWindowEvent(event)) return event;

  MSG message{};
  // 0 is WM_QUIT, which does not end anything here; -1 means no message was taken.
  if (GetMessageA(&message, nullptr, 0, 0) == -1) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kFailedWaitMilliseconds, QS_ALLINPUT);
    return GuiEvent::Message;
  }
  const bool accelerated = window_ != nullptr && accelerators_ != nullptr &&
                           GetActiveWindow() == window_ &&
                           TranslateAcceleratorA(window_, accelerators_, &message) != 0;
  if (!accelerated) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  event = queue_.TakePending();
  return event == GuiEvent::None ? GuiEvent::Message : event;
}

}  // namespace netglance
