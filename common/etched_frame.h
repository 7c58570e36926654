#pragma once

#include <QString>
#include <QWidget>

// A titled frame drawn as an etched rectangle whose top line breaks for the title, on the
// background of whatever lies behind it (the platform's group box would tint the inside).
// Its children are placed by hand, so it measures nothing until it is painted.
class EtchedFrame : public QWidget {
    Q_OBJECT

public:
    explicit EtchedFrame(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};
