// The event queue: a ring buffer on the program's private heap, grown by doubling.
#include "shell/gui_events.h"

namespace netglance {
namespace {
constexpr size_t kFirstCapacity = 8;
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

}  // namespace netglance
