#pragma once

class QWidget;

// A trace of a program's start-up by phase, for finding where its first milliseconds go. With
// VELMORA_STARTUP_TRACE set in the environment each mark prints, on standard error, the phase
// and the milliseconds since the moment the variable gives (a CLOCK_MONOTONIC reading in
// milliseconds, as the start-up measurement passes it) or else since the first mark. Without
// the variable a mark costs a flag test.
namespace startup_trace {

void mark(const char* phase);
// Marks the first expose of `window` and the start and end of its first paint.
void watchFirstPaint(QWidget* window);

} // namespace startup_trace
