#pragma once

// What every table that others may join does besides the host's own work: it is announced on
// the local network with its free seats kept up to date, and it can name the addresses others
// reach it at. The host window and `象棋 --serve` share it.

#include <QHostAddress>
#include <QList>
#include <QString>

class TableAnnouncer;
class TableHost;

namespace open_table {

// Announces `host`'s table on the LAN as "<hostName>" while the host lives (the announcer is its
// child), and keeps the free seats in the announcement as joiners come and go.
TableAnnouncer* announce(TableHost& host, const QString& hostName);

// What each joiner is told when the host ends the table.
QString endedByHost();

// The seats a joiner may still take.
int freeSeats(const TableHost& host);

// The machine's addresses others can reach a table at: every address of an interface that is up
// and not the loopback (IPv6 link-local ones left out: they need a scope to be typed); the
// loopback addresses only when there is nothing else.
QList<QHostAddress> reachableAddresses();

} // namespace open_table
