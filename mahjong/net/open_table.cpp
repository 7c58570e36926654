/*
 * Supports a joinable table around a TableHost: it counts the seats the computer holds, puts that
 * count in the LAN announcement, and gathers the addresses to show people. announce() hands the
 * announcer a first count, then recounts on each seatsChanged. No count is kept here, so the host
 * stays the one source of truth.
 */
#include "mahjong/net/open_table.h"

#include "mahjong/net/lan_discovery.h"
#include "mahjong/net/protocol.h"
#include "mahjong/net/table_host.h"

#include <QNetworkInterface>
#include <QSysInfo>

namespace open_table {

QString endedByHost() {
    return QStringLiteral("主機已結束這張桌子。The host has ended the table.");
}

int freeSeats(const TableHost& host) {
    int free = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        free += host.holder(seat) == TableHost::Holder::Computer ? 1 : 0;
    }
    return free;
}

TableAnnouncer* announce(TableHost& host, const QString& hostName) {
    const QString machine = QSysInfo::machineHostName();
    // Listed by the person's name and the machine's, so two tables of one person stay apart.
    const QString name = machine.isEmpty() || machine == hostName
                             ? hostName
                             : hostName + QStringLiteral(" @ ") + machine;
    auto* announcer = new TableAnnouncer(protocol::kVersion, name, host.port(), hostName,
                                         QStringLiteral("象棋"), freeSeats(host), &host);
    // With the announcer as the connection's context, Qt drops the connection when the announcer
    // is destroyed, so the lambda never runs with a dead pointer.
    QObject::connect(&host, &TableHost::seatsChanged, announcer,
                     [announcer, &host] { announcer->setFreeSeats(freeSeats(host)); });
    return announcer;
}

QList<QHostAddress> reachableAddresses() {
    QList<QHostAddress> reachable;
    QList<QHostAddress> loopback;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) ||
            !interface.flags().testFlag(QNetworkInterface::IsRunning)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (a.isLinkLocal() && a.protocol() == QAbstractSocket::IPv6Protocol) {
                continue;
            }
            (a.isLoopback() ? loopback : reachable).append(a);
        }
    }
    // Loopback addresses were set aside in the loop: a machine with loopback and one LAN address
    // returns the LAN one alone.
    return reachable.isEmpty() ? loopback : reachable;
}

} // namespace open_table
