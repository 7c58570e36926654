#!/usr/bin/env python3
"""Plain UDP between two hosts of the test network, for the check of the network itself.

  udp_probe.py serve ADDRESS PORT          echoes every datagram back to its sender, forever
  udp_probe.py rtt ADDRESS PORT COUNT      COUNT round trips one after another (each waits at
                                           most 2 s); prints "sent N received M min X median Y
                                           max Z" in milliseconds
  udp_probe.py burst ADDRESS PORT COUNT    COUNT datagrams 2 ms apart, then replies for 2 s;
                                           prints "sent N received M"
  udp_probe.py lost ADDRESS PORT COUNT     COUNT round trips of at most 0.5 s each; prints
                                           "sent N received M"
Every loop is bounded in count and time."""
import socket
import statistics
import struct
import sys
import time


def serve(address: str, port: int) -> None:
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, port))
    while True:
        data, peer = sock.recvfrom(2048)
        try:
            sock.sendto(data, peer)
        except OSError:
            pass  # dropped on the way out (loss, a partition): the sender counts it lost


def client(address: str, port: int) -> socket.socket:
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.connect((address, port))
    return sock


def send(sock: socket.socket, seq: int) -> None:
    try:
        sock.send(struct.pack("!I", seq))
    except OSError:
        pass  # refused or dropped on the way out: counted lost


def round_trips(address: str, port: int, count: int, wait: float) -> list[float]:
    """The round trip of each answered datagram, in milliseconds."""
    sock = client(address, port)
    times = []
    for seq in range(count):
        sent = time.monotonic()
        send(sock, seq)
        deadline = sent + wait
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            sock.settimeout(left)
            try:
                data = sock.recv(2048)
            except (socket.timeout, ConnectionRefusedError):
                break
            if len(data) == 4 and struct.unpack("!I", data)[0] == seq:
                times.append((time.monotonic() - sent) * 1000)
                break
    return times


def burst(address: str, port: int, count: int) -> int:
    sock = client(address, port)
    seen = set()

    def take(data: bytes) -> None:
        if len(data) == 4:
            seen.add(struct.unpack("!I", data)[0])

    # Replies are read while sending: left waiting, they would overflow the socket's buffer and
    # count as lost.
    sock.setblocking(False)
    for seq in range(count):
        send(sock, seq)
        time.sleep(0.002)
        for _ in range(count):
            try:
                take(sock.recv(2048))
            except (BlockingIOError, ConnectionRefusedError):
                break
    sock.setblocking(True)
    deadline = time.monotonic() + 2
    while len(seen) < count:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        sock.settimeout(left)
        try:
            data = sock.recv(2048)
        except (socket.timeout, ConnectionRefusedError):
            break
        take(data)
    return len(seen)


def main() -> int:
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    mode, address, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if mode == "serve":
        serve(address, port)
        return 0
    count = int(sys.argv[4])
    if mode == "rtt":
        times = round_trips(address, port, count, 2.0)
        if not times:
            print(f"sent {count} received 0")
            return 0
        print(f"sent {count} received {len(times)} min {min(times):.1f} "
              f"median {statistics.median(times):.1f} max {max(times):.1f}")
    elif mode == "lost":
        print(f"sent {count} received {len(round_trips(address, port, count, 0.5))}")
    elif mode == "burst":
        print(f"sent {count} received {burst(address, port, count)}")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
