// The events that the main window's procedure records during a dispatch and the wait of the
// event loop hands out afterwards: a first-in-first-out queue of window events, and one slot for
// notifications that come as messages of their own, where the last one recorded wins.
#pragma once

#include <windows.h>

#include <cstddef>

namespace netglance {

enum class GuiEvent {
  None,           // nothing recorded
  Message,        // a message went by that recorded nothing
  Timer,          // the window's timer fired
  Close,          // the user asked to close the window
  WindowMoved,
  WindowSized,
  WindowActivated,
  ControlClicked, // a click, double click or drag notification of the graph view
  TrayClicked,    // a button pressed or double-clicked over the tray icon
};

class GuiEventQueue {
 public:
  // The queue's blocks come from `heap` (the program's private heap; any heap in a test).
  explicit GuiEventQueue(HANDLE heap);
  ~GuiEventQueue();
  GuiEventQueue(const GuiEventQueue&) = delete;
  GuiEventQueue& operator=(const GuiEventQueue&) = delete;

  // Appends a window event. When no memory can be had the event is dropped, except a close
  // request, which needs none: it is then kept after everything queued before it, and every
  // event after it is dropped, since the loop ends at the close anyway. So a close request
  // always comes out, whatever the heap does, and the order of what was queued stays.
  void QueueWindowEvent(GuiEvent event);
  // Takes the oldest window event; false when there is none.
  bool TakeWindowEvent(GuiEvent& event);
  size_t queuedCount() const { return count_ + (closeHeld_ ? 1 : 0); }

  // The pending slot: recording replaces what it held.
  void RecordPending(GuiEvent event) { pending_ = event; }
  void ClearPending() { pending_ = GuiEvent::None; }
  // Empties the slot and answers what it held (None when empty).
  GuiEvent TakePending();

 private:
  bool Grow();

  HANDLE heap_;
  GuiEvent* events_ = nullptr;  // a ring of capacity_ entries
  size_t capacity_ = 0;
  size_t first_ = 0;
  size_t count_ = 0;
  bool closeHeld_ = false;  // a close request that found no room in the ring, after all of it
  GuiEvent pending_ = GuiEvent::None;
};

}  // namespace netglance
