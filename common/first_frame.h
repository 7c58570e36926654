#pragma once

#include <functional>

class QWidget;

// Work that start-up leaves until the first window's content is on screen.
namespace first_frame {

// Runs `then` once the shown `window` has put its first frame on screen, or a short while after
// it was shown if no frame comes (a window that starts minimised). For what would otherwise
// hold the first paint back: the window system, for one, takes every size of an icon, decoded,
// as soon as it is set.
void after(QWidget* window, std::function<void()> then);

// Gives the memory that start-up freed (the font database's scan, decoded pictures, the first
// layouts) back to the system, where the allocator would keep it for later use.
void returnFreedMemory();

} // namespace first_frame
