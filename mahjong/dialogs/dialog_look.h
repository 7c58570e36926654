#pragma once

#include "common/flat_button.h"
#include "common/palettes.h"

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

// The common look of the dialogs of 象棋: the pale background, the button faces, a window centred
// on the screen and artwork at the density of the screen.
namespace dialog_look {

// The background every dialog of the game shares.
inline const QColor kBackColour{232, 233, 211};
inline const QColor kButtonColour{218, 220, 186};
// Captions, labels and buttons; the name boxes use a larger size of the same face.
inline constexpr qreal kControlPointSize = 9;

// The pale background for every dialog of class `Dialog`, one palette shared by all of them and
// their children, however often one opens. Call it in the dialog's constructor.
template <typename Dialog> void paintBackground(Dialog* dialog) {
    palettes::shareFor<Dialog>({{QPalette::Window, kBackColour}});
    dialog->setAutoFillBackground(true);
}

// A button of the dialogs: a flat face in kButtonColour, one palette for every such button.
class DialogButton : public FlatButton {
    Q_OBJECT

public:
    explicit DialogButton(const QString& text, QWidget* parent = nullptr);
};
// Centres a window of fixed size, its frame counted, on the screen it will show on.
void centreOnScreen(QWidget* window);
// Centres a window of fixed size, its frame counted, on the screen that holds `owner` (the
// window's own screen without one). Before the window manager has framed the window its frame
// is taken to be the owner's; once the real frame is known the window is centred again.
void centreOn(QWidget* window, const QWidget* owner);
// Keeps a parentless dialog above `owner` on the screen and opens it centred on the owner's
// screen; under Wayland gives it the game's own title bar (see TitleBar). A dialog has no parent
// widget, because disabling the main window would disable every child window with it.
void keepAbove(QWidget* dialog, QWidget* owner);

} // namespace dialog_look
