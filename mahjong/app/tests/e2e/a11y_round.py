#!/usr/bin/python3
"""Plays one round of the running 象棋 as a blind player would: reads the table through AT-SPI
(what a screen reader reads) and answers with key presses only (xdotool, to the focused window).
Checks that the hand read before each discard matches the log line the discard writes, that
every log line is announced as the log's newly selected item, that the hidden 吃牌 is not in the
tree, and that the round ends with a result on the table; then deals the next round from the
leaderboard with Enter. Exits 0 on success.

Usage: a11y_round.py PID   (the process id of 象棋)"""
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
# A piece is read with its side; the log writes the piece alone.
SIDES = {"紅": "帥仕相硨傌炮兵", "黑": "將士象車馬包卒"}


def unsided(name):
    """The log's one-character name of a piece read as 紅兵; None unless the side is the piece's."""
    if len(name) == 2 and name[1] in SIDES.get(name[0], ""):
        return name[1]
    return None


def words(text):
    return (text or "").translate(ISOLATES)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def say(message):
    print("a11y: " + message, flush=True)


def pump(seconds=0.0):
    """Serves AT-SPI's events for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, test):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        pump()
        value = test()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def children(acc):
    acc.clearCache()
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def find(acc, test, depth=0):
    if acc is None or depth > 12:
        return None
    try:
        if test(acc):
            return acc
        for child in children(acc):
            found = find(child, test, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def main():
    pid = int(sys.argv[1])
    announced = []

    def on_selected(event):
        try:
            if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
                parent = event.source.parent
                if parent is not None and words(parent.name) == "出牌記錄":
                    announced.append(words(event.source.name))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(on_selected, "object:state-changed:selected")

    told = []

    def on_description(event):
        try:
            if words(event.source.name) == "牌桌":
                event.source.clearCache()
                told.append(words(event.source.description))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(
        on_description, "object:property-change:accessible-description")

    app = wait_for("象棋 on the accessibility bus", lambda: application(pid))
    table = wait_for("the table 牌桌", lambda: find(
        app, lambda a: a.getRole() == pyatspi.ROLE_PANEL and words(a.name) == "牌桌"))
    log_list = wait_for("the move log", lambda: find(
        table, lambda a: a.getRole() == pyatspi.ROLE_LIST and words(a.name) == "出牌記錄"))

    def status():
        table.clearCache()
        return words(table.description)

    def hand():
        return [words(c.name) for c in children(table)
                if c.getRole() == pyatspi.ROLE_LIST_ITEM and words(c.description).startswith("你的第")]

    def buttons():
        return sorted(words(c.name) for c in children(table) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON)

    def log():
        return [words(c.name) for c in children(log_list)]

    def selected_piece():
        for c in children(table):
            if c.getRole() == pyatspi.ROLE_LIST_ITEM and c.getState().contains(pyatspi.STATE_SELECTED):
                return words(c.name)
        return None

    def round_over():
        return any(word in status() for word in RESULTS)

    wait_for("the first deal", lambda: status() == "請摸牌")
    opening = hand()
    say("hand after the deal: " + " ".join(opening))
    if len(opening) != 4 or not all(unsided(piece) for piece in opening):
        fail("the hand read is not four pieces named with their side: %r" % opening)
    if buttons() != ["摸牌"]:
        fail("the table lists the buttons %r at the deal, not only 摸牌" % buttons())

    name = "Mirabo"
    expected = []
    turns = 0
    while not round_over():
        turns += 1
        if turns > 20:
            fail("the round did not end")
        now = status()
        if now not in ("請摸牌", "請摸牌或吃牌"):
            fail("unexpected status %r at the human's turn" % now)
        key("m")
        wait_for("the drawn piece", lambda: status() == "請丟出一張牌" or round_over())
        if round_over():
            expected.append(name + "：自摸")
            break
        pieces = hand()
        if len(pieces) != 5:
            fail("after the draw the hand reads %r" % pieces)
        # Alternate: the drawn piece with Enter, else the second with the digit and Space.
        if turns % 2:
            choice, keys = 5, ["Return"]
        else:
            choice, keys = 2, ["Left", "Left", "Left", "2", "space"]
        for k in keys[:-1]:
            key(k)
        wait_for("the selection on piece %d" % choice,
                 lambda: selected_piece() == pieces[choice - 1])
        key(keys[-1])
        if unsided(pieces[choice - 1]) is None:
            fail("the piece %r is not named with its side" % pieces[choice - 1])
        expected.append(name + "：丟出" + unsided(pieces[choice - 1]))
        say("turn %d: %s, discarded %s" % (turns, " ".join(pieces), pieces[choice - 1]))
        wait_for("the computers' turns",
                 lambda: status() in ("請摸牌或吃牌",) or round_over())

    result = status()
    say("round over: " + result)
    lines = log()
    say("log: " + " | ".join(lines))
    human = [line for line in lines if line.startswith(name + "：") and
             ("丟出" in line or "自摸" in line)]
    if human != expected:
        fail("the log's lines of the human %r are not the moves made %r" % (human, expected))
    # Every line was announced as the log's newly selected item, once and in order.
    end = time.monotonic() + TIMEOUT
    while announced[-len(lines):] != lines and time.monotonic() < end:
        pump(0.1)
    if announced[-len(lines):] != lines:
        fail("announced %r, logged %r" % (announced, lines))
    results = [words(c.name) for c in children(table) if c.getRole() == pyatspi.ROLE_ALERT]
    if not results:
        fail("no result banner on the table")
    say("banners: " + ", ".join(results))
    end = time.monotonic() + TIMEOUT
    while result not in told and time.monotonic() < end:
        pump(0.1)
    if result not in told:
        fail("the round's end %r was not announced; the table told %r" % (result, told))

    # The leaderboard opens with 下一局 focused; Enter deals the next round.
    board = wait_for("the leaderboard", lambda: find(
        app, lambda a: a.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME) and
        words(a.name) == "排行榜", ))
    wait_for("下一局 to have the keyboard", lambda: find(
        board, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and words(a.name) == "下一局" and
        a.getState().contains(pyatspi.STATE_FOCUSED)))
    key("Return")
    wait_for("the next deal", lambda: status() == "請摸牌" and not log())
    say("next round dealt")
    print("a11y: PASS")


if __name__ == "__main__":
    main()
