#pragma once

class QWidget;

// What a screen reader finds in the window, through Qt's accessibility interfaces: the move
// pictures as buttons named by their move with a press action, the showdown's pictures as
// graphics that say whose move they show, the frames as named groups. Hidden controls and pure
// decoration (the shadows, the title and its shadow, the stretched picture) are left out of the
// tree; the standard labels and the menu speak for themselves.
namespace accessible_controls {

// Registers the interfaces; once per process is enough, more calls do nothing.
void install();

// Leaves `widget` out of the accessible tree: it only decorates.
void markDecoration(QWidget* widget);
// Lists as `widget`'s accessible children only those of its children that are shown and not
// decoration (frames do so by themselves).
void markContainer(QWidget* widget);

} // namespace accessible_controls
