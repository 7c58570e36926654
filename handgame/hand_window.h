#pragma once

#include "handgame/drag_frame.h"
#include "handgame/hand_game.h"
#include "handgame/move_pictures.h"

#include <QKeySequence>
#include <QMainWindow>

#include <array>

class Announcer;
class QLabel;
class QMenu;
class PictureBox;

// The one window of 猜拳 (MID003): the record, the showdown and the move pictures in three
// frames that can be dragged about, a title and a picture on the navy background, and the
// menu bar. The window lays out the controls and forwards every command to the game, then
// shows the game's state.
class HandWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit HandWindow(RandomStream stream, QWidget* parent = nullptr);

private:
    void buildBackground(QWidget* area);
    DragFrame* buildRecordFrame(QWidget* area);
    DragFrame* buildShowdownFrame(QWidget* area);
    DragFrame* buildMoveFrame(QWidget* area);
    void buildMenus();
    template <typename Command>
    void addCommand(QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& shortcut, Command command);
    void placeOnScreen();

    // What a command changed: a hand shows a new result even when its sentence is the last one
    // again, so the message is announced anew.
    enum class Change { Record, Hand };

    // Every command changes the game, then the window shows the game's state.
    void play(Move move);
    void sureWin(Move move);
    void apply(void (HandGame::*command)());
    void toggle(QWidget* frame);
    void showGame(Change change);

    HandGame game_;
    MovePictures pictures_;
    DragStart dragStart_;
    DragFrame* recordFrame_ = nullptr;
    DragFrame* showdownFrame_ = nullptr;
    DragFrame* moveFrame_ = nullptr;
    std::array<QLabel*, 3> tallyCaptions_{};
    std::array<QLabel*, 3> tallyLabels_{};
    std::array<QWidget*, kMoveCount> movePictures_{};
    QLabel* message_ = nullptr;
    PictureBox* playerPicture_ = nullptr;
    PictureBox* computerPicture_ = nullptr;
    // Says each hand's result and the record aloud, wherever the keyboard is.
    Announcer* announcer_ = nullptr;
};
