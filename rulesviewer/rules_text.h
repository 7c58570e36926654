#pragma once

#include <QString>

// The rules of chess mahjong and the guide to 象棋's commands, as Lorvex shows them: seventeen
// lines separated by CR LF, then the break that ends the last line and three empty lines.
QString rulesText();
