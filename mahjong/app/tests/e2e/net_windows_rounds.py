#!/usr/bin/python3
"""Plays whole rounds at a network table of 象棋 whose every person sits at a window of their
own: the host's window (seat 1) and the joiners' windows, each a separate process on one X
server. Everything is read through AT-SPI, as a screen reader reads it, and every move is a key
press to the window of the person whose turn it is (摸牌 M, 吃牌 C, the arrows or a digit to
choose the piece and Enter or Space to discard it, Enter on the leaderboard's 下一局).

First the host's 網路對局 window, open from the start, must show the join code the host printed
and the seats as they fill; Esc closes it. Then, on every window: it shows the table from its own
seat (the computer's seat where that
seat lies from it) and the persons move in the order of their seats; its own hand names its
pieces with their side, while the other seats show only how many pieces they hold (five at the
seat whose turn it is) until the round's end reveals every hand, the same on every window; no
piece is seen more often than the set has it; the move log ("出牌記錄") agrees line by line with
every other window's and holds the persons' discards in the order they were made; the table's
name fields and the leaderboard show the same scores on every window, summing to 400. At the
end the host's 結束 (and 確定 in the quit question) ends the table for everyone: each joiner is
told so and may play on alone; then each joiner's 結束 ends its program.

Usage: net_windows_rounds.py --rounds N --host PID --code CODE --joiner PID [--joiner PID ...]"""
import argparse
import collections
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Seconds to wait for any one thing: the shell script passes its own, grown with the load.
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "30"))
ISOLATES = dict.fromkeys(map(ord, "\u2066\u2067\u2068\u2069"))
RESULTS = ("放槍", "胡", "自摸", "流局")
SIDES = {"紅": "帥仕相硨傌炮兵", "黑": "將士象車馬包卒"}
# How many of each piece the set has: one general, five soldiers, two of every other.
SET_COUNTS = {side + piece: (1 if i == 0 else 5 if i == 6 else 2)
              for side, pieces in SIDES.items() for i, piece in enumerate(pieces)}
PROMPTS = {"請摸牌": "draw", "請摸牌或吃牌": "draw_or_take", "請丟出一張牌": "discard"}
# The places of the other seats as a window shows them: the next seat in turn order at the right.
PLACES = ("右方", "上方", "左方")
TITLE = "Torvella v1.0"
START = time.monotonic()
# The windows, for the account of a failure, and their programs by process id.
WINDOWS = []
PROGRAMS = {}


def words(text):
    return (text or "").translate(ISOLATES)


def unsided(name):
    """The log's one-character name of a piece read as 紅兵; None unless the side is the piece's."""
    if len(name) == 2 and name[1] in SIDES.get(name[0], ""):
        return name[1]
    return None


def say(message):
    print("net %6.2fs: %s" % (time.monotonic() - START, message), flush=True)


def fail(message):
    print("FAIL: " + message, file=sys.stderr, flush=True)
    for w in WINDOWS:
        try:
            print("--- %s at the failure: windows %r, status %r, hand %r, seats %r, log %r" %
                  (w.label, [(a.getRoleName(), words(a.name)) for a in children(w.app)],
                   w.status(), w.hand(), w.seats(), w.log()), file=sys.stderr, flush=True)
        except Exception as e:
            print("--- %s could not be read: %s" % (w.label, e), file=sys.stderr, flush=True)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def alive(pid):
    """Whether process pid runs (an ended one not yet waited for by its parent does not)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rpartition(")")[2].split()[0] != "Z"
    except OSError:
        return False


def wait_for(what, test):
    """Polls test() until it gives something true, and gives that; fails after TIMEOUT, or at
    once when a window's program has ended."""
    end = time.monotonic() + TIMEOUT
    while True:
        pump()
        value = test()
        if value:
            return value
        for pid, label in PROGRAMS.items():
            if not alive(pid):
                fail("%s (process %d) ended while waiting for %s" % (label, pid, what))
        if time.monotonic() >= end:
            fail("timed out after %.0f s waiting for %s" % (TIMEOUT, what))
        time.sleep(0.05)


def children(acc):
    try:
        acc.clearCache()
        return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]
    except Exception:
        return []


def find(acc, test, depth=0):
    if acc is None or depth > 10:
        return None
    try:
        if test(acc):
            return acc
    except Exception:
        return None
    for child in children(acc):
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def role(acc):
    try:
        return acc.getRole()
    except Exception:
        return None


def has_state(acc, state):
    try:
        return acc.getState().contains(state)
    except Exception:
        return False


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=False, capture_output=True, text=True).stdout


def window_of(pid, title):
    """The X window of process pid titled exactly title, or None."""
    for wid in xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split():
        if xdotool("getwindowpid", wid).strip() == str(pid):
            return wid
    return None


class Window:
    """One person's window, found on the accessibility bus and on the X server by its process."""

    def __init__(self, label, pid):
        self.label = label
        self.pid = pid
        self.app = wait_for(label + " on the accessibility bus", self.find_app)
        self.frame = wait_for(label + "'s main window", lambda: find(
            self.app, lambda a: role(a) == pyatspi.ROLE_FRAME and words(a.name) == TITLE))
        self.table = wait_for(label + "'s table 牌桌", lambda: find(
            self.frame, lambda a: role(a) == pyatspi.ROLE_PANEL and words(a.name) == "牌桌"))
        self.log_list = wait_for(label + "'s move log", lambda: find(
            self.table, lambda a: role(a) == pyatspi.ROLE_LIST and words(a.name) == "出牌記錄"))
        self.xid = wait_for(label + "'s X window", lambda: window_of(pid, TITLE))
        self.seat = None
        self.name = None
        self.moves = 0

    def find_app(self):
        for app in children(pyatspi.Registry.getDesktop(0)):
            try:
                if app.get_process_id() == self.pid:
                    return app
            except Exception:
                pass
        return None

    # --- reading -------------------------------------------------------------------------------
    def status(self):
        try:
            self.table.clearCache()
            return words(self.table.description)
        except Exception:
            return ""

    def items(self):
        return children(self.table)

    def prompt(self):
        """What the table asks of this window's person: draw, draw_or_take, discard, or None."""
        return PROMPTS.get(self.status())

    def round_over(self):
        return any(word in self.status() for word in RESULTS)

    def hand(self):
        return [words(c.name) for c in self.items()
                if role(c) == pyatspi.ROLE_LIST_ITEM and words(c.description).startswith("你的第")]

    def selected_piece(self):
        for c in self.items():
            if role(c) == pyatspi.ROLE_LIST_ITEM and has_state(c, pyatspi.STATE_SELECTED):
                return words(c.name)
        return None

    def seats(self):
        """The other seats by place (右方, 上方, 左方): (name, description, names of their pieces)."""
        out = {}
        for c in self.items():
            description = words(c.description)
            place = description.split("，")[0]
            if place in PLACES:
                out[place] = (words(c.name), description,
                              [words(p.name) for p in children(c) if role(p) == pyatspi.ROLE_LIST_ITEM])
        return out

    def discards(self):
        for c in self.items():
            if role(c) == pyatspi.ROLE_LIST and words(c.name) == "棄牌區":
                return [words(p.name) for p in children(c) if role(p) == pyatspi.ROLE_LIST_ITEM]
        return []

    def name_fields(self):
        """The table's name fields "NAME：N分", bottom first, as (name, score)."""
        out = []
        for c in self.items():
            text = words(c.name)
            if role(c) in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC) and text.endswith("分"):
                name, colon, score = text.rpartition("：")
                if colon and score[:-1].isdigit():
                    out.append((name, int(score[:-1])))
        return out

    def log(self):
        return [words(c.name) for c in children(self.log_list)]

    def leaderboard(self):
        return find(self.app, lambda a: role(a) in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME) and
                    words(a.name) == "排行榜")

    def standings(self, board):
        """The leaderboard's rows as (name, score), read from its table 名次 cell by cell."""
        table = find(board, lambda a: role(a) == pyatspi.ROLE_TABLE and words(a.name) == "名次")
        if table is None:
            return None
        cells = table.queryTable()
        rows = []
        for r in range(cells.nRows):
            row = {}
            for c in range(cells.nColumns):
                header, _, value = words(cells.getAccessibleAt(r, c).name).partition(" ")
                row[header] = value
            if "名字" not in row or not row.get("分數", "").lstrip("-").isdigit():
                return None
            rows.append((row["名字"], int(row["分數"])))
        return rows if len(rows) == 4 else None

    # --- acting --------------------------------------------------------------------------------
    def key(self, name, xid=None, unless=None):
        """Presses key `name` with the keyboard focus in window xid (the main window by default),
        as a person at that window would: the window is raised and given the focus first. Not
        when unless() comes true first (a round that ends opens the leaderboard over the window,
        which then cannot have the focus); returns whether the key was pressed."""
        if not self.focus(xid or self.xid, unless):
            return False
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        return True

    def focus(self, xid, unless=None):
        """Gives window xid the keyboard focus; False when unless() came true first."""
        def focused():
            if xdotool("getactivewindow").strip() == xid:
                return "focused"
            if unless is not None and unless():
                return "given up"
            xdotool("windowactivate", "--sync", xid)
            return None
        return wait_for("%s's window %s to have the keyboard" % (self.label, xid), focused) == "focused"


def place_of(seat, seen_from):
    """Where seat lies on the table of the window at seat seen_from (None: at its bottom)."""
    shown = (seat - seen_from) % 4 + 1
    return None if shown == 1 else PLACES[shown - 2]


class Table:
    def __init__(self, windows, rounds):
        self.windows = windows
        self.host = windows[0]
        self.rounds = rounds
        self.computer = None
        self.expected = []  # the persons' discards in this round, as the log words them
        self.last_seat = None
        self.turns = 0

    def network_window(self, code):
        """象棋 --host opens 網路對局 with the table open: it shows the join code and the seats as
        they fill, the host's own, two joiners' and the computer's. Esc closes it."""
        w = self.host
        form = wait_for("the host's 網路對局", lambda: find(
            w.app, lambda a: role(a) == pyatspi.ROLE_DIALOG and words(a.name) == "網路對局"))
        label = wait_for("the join code in 網路對局", lambda: find(
            form, lambda a: words(a.name) == "加入碼" and has_state(a, pyatspi.STATE_SHOWING)))
        # The code is read out character by character.
        shown = "".join(words(label.description).split())
        if shown != code:
            fail("網路對局 shows the join code %r, the host printed %r" % (shown, code))
        holders = ["你", "玩家", "玩家", "電腦"]

        def seats_filled():
            rows = find(form, lambda a: role(a) == pyatspi.ROLE_LIST and any(
                words(c.description).startswith("第 1 位") for c in children(a)))
            said = [words(c.description) for c in children(rows)] if rows else []
            return len(said) == 4 and all(
                d.startswith("第 %d 位" % (i + 1)) and d.endswith(holders[i]) for i, d in enumerate(said))
        wait_for("網路對局 to list the seats as %r" % holders, seats_filled)
        xid = wait_for("the window 網路對局", lambda: window_of(w.pid, "網路對局"))
        w.key("Escape", xid)
        wait_for("網路對局 to close", lambda: find(
            w.app, lambda a: role(a) == pyatspi.ROLE_DIALOG and words(a.name) == "網路對局") is None)
        say("網路對局 showed the join code %s and the seats filled; closed with Esc" % code)

    def seat_windows(self):
        """Waits until every joiner is seated and finds each window's seat: the host has seat 1,
        the joiners take 2 and 3 and the computer keeps 4, so the computer's seat lies at the
        left of the host's table, at the top of seat 2's and at the right of seat 3's."""
        def computer_place(w):
            seats = w.seats()
            if len(seats) != 3 or len(w.hand()) not in (4, 5) or len(w.name_fields()) != 4:
                return None
            names = [name for name, _, _ in seats.values()]
            place = [p for p, (name, _, _) in seats.items() if names.count(name) == 1 and
                     name == self.computer]
            return place[0] if place else None

        # The host's computer seat: at its left; its persons at its right and top, by name.
        def host_ready():
            seats = self.host.seats()
            own = self.host.name_fields()
            if len(seats) != 3 or not own:
                return False
            self.host.name = own[0][0]
            self.computer = seats["左方"][0]
            return seats["右方"][0] == self.host.name and seats["上方"][0] == self.host.name
        wait_for("the joiners at seats 2 and 3 of the host's table", host_ready)
        seat_at = {"左方": 1, "上方": 2, "右方": 3}
        for w in self.windows:
            place = wait_for("%s's table from its own seat" % w.label, lambda: computer_place(w))
            w.seat = seat_at[place]
            w.name = w.name_fields()[0][0]
        seats = sorted(w.seat for w in self.windows)
        if self.host.seat != 1 or seats != [1, 2, 3]:
            fail("the windows have the seats %r (the host %r), not 1, 2 and 3" %
                 ([w.seat for w in self.windows], self.host.seat))
        for w in self.windows:
            say("%s: process %d, window %s, seat %d, named %s" % (w.label, w.pid, w.xid, w.seat, w.name))

    def check_hands(self, acting):
        """Once the acting window's person holds five pieces: every window names its own pieces
        with their side, four or the acting one's five; the other seats show counts only, five at
        the acting seat's place; no piece is seen more often than the set has it."""
        def shown_right():
            seen = collections.Counter()
            for w in self.windows:
                hand = w.hand()
                if len(hand) != (5 if w is acting else 4) or not all(unsided(p) for p in hand):
                    return False
                for place, (name, description, pieces) in w.seats().items():
                    if pieces:
                        fail("%s shows the pieces %r of its seat %s (%s) during the round" %
                             (w.label, pieces, place, name))
                    count = 5 if place == place_of(acting.seat, w.seat) else 4
                    if "，%d張牌" % count not in description:
                        return False
                seen.update(hand)
            seen.update(self.host.discards())
            for piece, n in seen.items():
                if n > SET_COUNTS.get(piece, 0):
                    fail("%s is seen %d times in the windows' hands and the discards" % (piece, n))
            return True
        wait_for("every window to show its own hand and %s holding five pieces" % acting.label,
                 shown_right)

    def person_turn(self, w, prompt):
        self.turns += 1
        if self.turns > 100:
            fail("the rounds do not end")
        if self.last_seat is not None and w.seat != self.last_seat % 3 + 1:
            fail("seat %d moves after seat %d" % (w.seat, self.last_seat))
        self.last_seat = w.seat
        w.moves += 1
        # Each window takes now and then, and discards by each of the keys in turn.
        take = prompt == "draw_or_take" and w.moves % 2 == 0
        # An empty wall may end the round before the person draws (流局).
        if not w.key("c" if take else "m", unless=self.host.round_over):
            say("turn %d at %s: the round ended before the draw" % (self.turns, w.label))
            return
        wait_for("%s's piece after %s" % (w.label, "吃牌" if take else "摸牌"),
                 lambda: w.prompt() == "discard" or w.round_over() or self.host.round_over())
        if w.round_over() or self.host.round_over():
            say("turn %d at %s: %s ended the round" % (self.turns, w.label, "吃牌" if take else "摸牌"))
            return
        self.check_hands(w)
        pieces = w.hand()
        way = w.moves % 3
        if way == 0:
            choice, keys, discard = 5, [], "Return"  # the drawn or taken piece, chosen at first
        elif way == 1:
            choice, keys, discard = 3, ["Left", "Left", "Left", "Right"], "Return"
        else:
            choice, keys, discard = 2, ["2"], "space"
        for k in keys:
            w.key(k)
        wait_for("%s's selection on piece %d" % (w.label, choice),
                 lambda: w.selected_piece() == pieces[choice - 1])
        w.key(discard)
        piece = unsided(pieces[choice - 1])
        self.expected.append(w.name + "：丟出" + piece)
        say("turn %d at %s: %s, %s, discarded %s" % (
            self.turns, w.label, "吃牌" if take else "摸牌", " ".join(pieces), piece))

    def check_revealed(self):
        """At the round's end every window shows every hand, the same pieces on each."""
        shown = []
        for w in self.windows:
            pieces = collections.Counter(w.hand())
            for place, (name, description, seat_pieces) in w.seats().items():
                if "亮牌" not in description or len(seat_pieces) not in (4, 5):
                    fail("%s's seat %s (%s) reads %r with the pieces %r at the round's end" %
                         (w.label, place, name, description, seat_pieces))
                pieces.update(seat_pieces)
            if sum(pieces.values()) not in (16, 17):
                fail("%s reveals %d pieces: %r" % (w.label, sum(pieces.values()), pieces))
            shown.append((w.label, pieces))
        for label, pieces in shown[1:]:
            if pieces != shown[0][1]:
                fail("%s reveals %r, %s %r" % (label, dict(pieces), shown[0][0], dict(shown[0][1])))

    def logs_agree(self):
        logs = [w.log() for w in self.windows]
        return all(log == logs[0] for log in logs[1:]) and logs[0]

    def play_round(self, number):
        say("round %d" % number)
        self.expected = []
        self.last_seat = None
        while True:
            found = wait_for("a person's turn or the round's end", lambda: (
                self.host.round_over() and ("over", None)) or next(
                ((w, p) for w in self.windows for p in [w.prompt()] if p in ("draw", "draw_or_take")),
                None))
            if found[0] == "over":
                break
            self.person_turn(*found)
        result = self.host.status()
        say("round %d over on the host: %s" % (number, result))
        boards = [wait_for("%s's leaderboard" % w.label, w.leaderboard) for w in self.windows]
        if any(w.status() != result for w in self.windows):
            fail("the round's end reads %r on the windows" % [w.status() for w in self.windows])
        lines = wait_for("the logs of every window to agree", self.logs_agree)
        say("log: " + " | ".join(lines))
        names = {w.name for w in self.windows}
        persons = [l for l in lines if l.partition("：")[0] in names and "：丟出" in l]
        if persons != self.expected:
            fail("the persons' discards in the log %r are not those made %r" % (persons, self.expected))
        # A won round ends its log with the win; a drawn one (流局) logs nothing of its own.
        if result != "流局" and not lines[-1].endswith(("：自摸", "：胡牌")):
            fail("the round ended with %r, but its log ends with %r" % (result, lines[-1]))
        self.check_revealed()
        # The scores: on every window the same, summing to 400, in the leaderboard and on the
        # table's name fields.
        standings = []
        for w, board in zip(self.windows, boards):
            rows = wait_for("%s's standings" % w.label, lambda: w.standings(board))
            if sum(score for _, score in rows) != 400:
                fail("%s's leaderboard %r does not sum to 400" % (w.label, rows))
            fields = w.name_fields()
            if sorted(fields) != sorted(rows):
                fail("%s's name fields %r are not its leaderboard %r" % (w.label, fields, rows))
            standings.append(sorted(rows))
        if any(s != standings[0] for s in standings[1:]):
            fail("the windows' leaderboards differ: %r" % standings)
        say("scores: " + ", ".join("%s %d" % r for r in standings[0]))
        return lines

    def next_round(self, last_log):
        for w in self.windows:
            board = w.leaderboard()
            # The leaderboard opens with 下一局 focused; Enter presses it.
            xid = wait_for("%s's leaderboard window" % w.label, lambda: window_of(w.pid, "排行榜"))
            w.focus(xid)
            wait_for("%s's 下一局 to have the keyboard" % w.label, lambda: find(
                board, lambda a: role(a) == pyatspi.ROLE_PUSH_BUTTON and words(a.name) == "下一局" and
                has_state(a, pyatspi.STATE_FOCUSED)))
            w.key("Return", xid)
            wait_for("%s's leaderboard to close" % w.label, lambda: w.leaderboard() is None)
        wait_for("the next deal on every window", lambda: all(
            w.log() != last_log and not w.round_over() and len(w.hand()) in (4, 5)
            for w in self.windows))

    def quit(self, w):
        """結束 from the keyboard (Alt+G, X) and 確定 in the quit question; the program may end."""
        w.key("alt+g")
        wait_for("%s's menu 棋局" % w.label, lambda: find(
            w.app, lambda a: role(a) == pyatspi.ROLE_MENU_ITEM and words(a.name) == "結束(X)" and
            has_state(a, pyatspi.STATE_SHOWING)))
        w.key("x")
        xid = wait_for("%s's quit question" % w.label, lambda: window_of(w.pid, "結束遊戲"))
        w.focus(xid)
        wait_for("%s's 確定 to be the default" % w.label, lambda: find(
            w.app, lambda a: role(a) == pyatspi.ROLE_PUSH_BUTTON and words(a.name) == "確定" and
            (has_state(a, pyatspi.STATE_FOCUSED) or has_state(a, pyatspi.STATE_IS_DEFAULT))))
        del PROGRAMS[w.pid]
        w.key("Return", xid)

    def end_table(self):
        """The host's 結束 ends the table for everyone: each joiner is told in one sentence, and
        may play on alone (開新棋局 enabled); then each joiner's 結束 ends its program."""
        joiners = self.windows[1:]
        self.quit(self.host)
        wait_for("the host to end", lambda: not alive(self.host.pid))
        sentence = "主機已結束這張桌子"
        for w in joiners:
            told = wait_for("%s to be told that the table ended" % w.label, lambda: find(
                w.app, lambda a: sentence in words(a.name) + words(a.description) and
                has_state(a, pyatspi.STATE_SHOWING)))
            say("%s told: %s %s" % (w.label, words(told.name), words(told.description)))
            # Told in a message of its own, the person answers it.
            for top in children(w.app):
                if role(top) != pyatspi.ROLE_FRAME and find(top, lambda a: a == told):
                    xid = wait_for("%s's message window" % w.label, lambda: window_of(w.pid, words(top.name)))
                    w.key("Return", xid)
                    wait_for("%s's message to close" % w.label, lambda: window_of(w.pid, words(top.name)) is None)
            wait_for("%s's 開新棋局 to play on alone" % w.label, lambda: find(
                w.app, lambda a: role(a) == pyatspi.ROLE_MENU_ITEM and
                words(a.name) == "開新棋局(N)" and has_state(a, pyatspi.STATE_ENABLED)))
        for w in joiners:
            self.quit(w)
            wait_for("%s to end" % w.label, lambda: not alive(w.pid))
        say("the host and the joiners ended by 結束")

    def run(self, code):
        self.network_window(code)
        self.seat_windows()
        for number in range(1, self.rounds + 1):
            lines = self.play_round(number)
            self.next_round(lines)
        self.end_table()
        say("PASS: %d rounds, %d person turns" % (self.rounds, self.turns))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--host", type=int, required=True)
    parser.add_argument("--joiner", type=int, action="append", required=True)
    parser.add_argument("--code", required=True)
    args = parser.parse_args()
    PROGRAMS[args.host] = "the host"
    PROGRAMS.update((pid, "joiner %d" % (i + 1)) for i, pid in enumerate(args.joiner))
    WINDOWS.append(Window("the host", args.host))
    WINDOWS.extend(Window("joiner %d" % (i + 1), pid) for i, pid in enumerate(args.joiner))
    Table(WINDOWS, args.rounds).run(args.code)


if __name__ == "__main__":
    main()
