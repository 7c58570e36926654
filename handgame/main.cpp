#include "handgame/hand_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    HandWindow window(MoveStream::FromEntropy());
    window.show();
    return app.exec();
}
