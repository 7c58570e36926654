#pragma once

#include <QtGlobal>

// 象棋 --serve: a table without a window on an always-on machine. Nobody sits at it; joiners
// take seats 1 to 4 in the order they join and the computer plays the others. Prints the join
// code and the addresses, and the move log as it is played; SIGTERM or Ctrl+C tell the joiners
// and end it. Returns the exit status.
namespace serve {

inline constexpr quint16 kDefaultPort = 47321;

int run(int argc, char* argv[], quint16 port);

} // namespace serve
