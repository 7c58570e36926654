#pragma once

#include "handgame/picture_box.h"

#include <QObject>
#include <QPoint>

// One of the three pictures the player picks a move with, a push button in effect. A press of
// the left button, or of Space or Enter while the picture has the keyboard focus, pushes it
// onto its grey shadow (pressed place); the release that ends that press puts it back and plays
// the move. Anything else that ends the press (a popup taking the mouse and keyboard, the focus
// or the window lost, the picture hidden) puts it back without playing. Other buttons do
// nothing.
class MovePicture : public PictureBox {
    Q_OBJECT

public:
    MovePicture(const MovePictures& pictures, Move shown, QPoint restPlace, QPoint pressedPlace,
                QWidget* parent);

    bool isPressed() const { return press_ != Press::None; }
    // Whether the focus ring is drawn: the picture has the focus and the keyboard brought it
    // there or was used on it. A mouse user never sees the ring.
    bool showsFocus() const { return hasFocus() && keyboardCue_; }
    // Plays the move at once, as a finished press does (the accessible press action).
    void click();

signals:
    // A press on the picture ended with its release.
    void played(Move move);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Press { None, Mouse, Key };

    void startPress(Press how);
    // Back to the rest place; the hand is played only when the press ended as it should.
    void endPress(bool play);
    void setKeyboardCue(bool on);

    QPoint restPlace_;
    QPoint pressedPlace_;
    Press press_ = Press::None;
    Qt::Key pressKey_ = Qt::Key_unknown;
    bool keyboardCue_ = false;
};
