#pragma once

#include <QWidget>

class Announcer;
class QLabel;
class QPushButton;

// Lorvex's one window: the rules text over the whole client area and a button that quits.
class RulesWindow : public QWidget {
    Q_OBJECT

public:
    explicit RulesWindow(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 672;
    static constexpr int kClientHeight = 522;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* rulesLabel_ = nullptr;      // Label1
    QPushButton* quitButton_ = nullptr; // Command1
    // Reads the rules aloud, paragraph by paragraph, when the window first has the keyboard.
    Announcer* announcer_ = nullptr;
    bool rulesSaid_ = false;
};
