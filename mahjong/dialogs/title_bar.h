#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The title bar the game draws itself under Wayland. There Qt 6.4 draws the title bars, and it
// offers minimise and maximise on every window whatever its flags say: the fixed-size main
// window could be maximised, and a dialog minimised, which on a compositor without a task bar
// hides it for good while the main window waits for it. A window given this bar is frameless
// to the compositor and shows its caption and only the buttons its flags ask for (close,
// minimise); it is moved by dragging the bar.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    // True where the platform's own title bars cannot be told which buttons to show.
    static bool needed();
    // Gives `window` (a top-level window of fixed size, not yet shown) this bar when needed();
    // otherwise does nothing. Returns the bar, or null.
    static TitleBar* install(QWidget* window);

    QToolButton* minimiseButton() const { return minimise_; }
    QToolButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TitleBar(QWidget* window, bool minimise, bool close);
    void place();

    QWidget* window_;
    QLabel* caption_ = nullptr;
    QToolButton* minimise_ = nullptr;
    QToolButton* close_ = nullptr;
};
