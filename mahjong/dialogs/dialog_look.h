#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QWidget;

// The common look of the dialogs of 象棋: the pale background, the button faces, a window centred
// on the screen and artwork at the density of the screen.
namespace dialog_look {

// The background every dialog of the game shares.
inline const QColor kBackColour{232, 233, 211};
inline const QColor kButtonColour{218, 220, 186};
// Captions, labels and buttons; the name boxes use a larger size of the same face.
inline constexpr qreal kControlPointSize = 9;

void PaintBackground(QWidget* widget, const QColor& colour);
void PaintButton(QAbstractButton* button, const QColor& face);
// Centres a window of fixed size, its frame counted, on the screen it will show on.
void CentreOnScreen(QWidget* window);
// Centres a window of fixed size, its frame counted, on the screen that holds `owner` (the
// window's own screen without one). Before the window manager has framed the window its frame
// is taken to be the owner's; once the real frame is known the window is centred again.
void CentreOn(QWidget* window, const QWidget* owner);
// Keeps a parentless dialog above `owner` on the screen and opens it centred on the owner's
// screen. A dialog has no parent widget, because disabling the main window would disable every
// child window with it.
void KeepAbove(QWidget* dialog, QWidget* owner);
// `base`.png, or `base`@2x.png with a device pixel ratio of 2 when the screen is dense enough
// for it and the 2x picture exists. A null pixmap when neither loads.
QPixmap LoadArtwork(const QString& base, qreal devicePixelRatio);

} // namespace dialog_look
