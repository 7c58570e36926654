#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Lorvex's one window: the rules text over the whole client area and a button that quits.
class RulesWindow : public QWidget {
    Q_OBJECT

public:
    explicit RulesWindow(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 672;
    static constexpr int kClientHeight = 522;

private:
    QLabel* rulesLabel_ = nullptr;      // Label1
    QPushButton* quitButton_ = nullptr; // Command1
};
