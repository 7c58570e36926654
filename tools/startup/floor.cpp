// The floor of the start-up measurement: the least a Qt Widgets window with the controls of the
// games costs, a menu bar with two menus, a list and a button, in Qt's default font. Built once
// with Latin texts and once (CHINESE) with the Chinese texts of 象棋, whose glyphs then come
// from whatever face fontconfig gives Qt for them.
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
#ifdef CHINESE
    const QString gameTitle = QString::fromUtf8("棋局(&G)");
    const QString helpTitle = QString::fromUtf8("說明(&H)");
    const QString draw = QString::fromUtf8("摸牌");
#else
    const QString gameTitle = QStringLiteral("&Game");
    const QString helpTitle = QStringLiteral("&Help");
    const QString draw = QStringLiteral("Draw");
#endif
    QMainWindow window;
    window.menuBar()->addMenu(gameTitle);
    window.menuBar()->addMenu(helpTitle);
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(new QListWidget);
    layout->addWidget(new QPushButton(draw));
    window.setCentralWidget(client);
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(641, 510);
    window.show();
    return app.exec();
}
