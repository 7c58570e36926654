#!/usr/bin/python3
"""Plays the running programs as a blind player does, with key presses only (xdotool, to the
focused window), and checks what the screen reader said: the transcript that speech-dispatcher
writes, one utterance a line. Every wait polls the transcript; none is a fixed pause.

Usage: orca_play.py mahjong PID TRANSCRIPT MARK   two rounds of 象棋: every move said once and in order
                                            (checked against the move log read through AT-SPI),
                                            the turn prompts, each round's end with four points,
                                            pieces named with their side
       orca_play.py handgame PID TRANSCRIPT MARK  ten hands of 猜拳 by keys, each result and record said
       orca_play.py rules PID TRANSCRIPT MARK    Lorvex's first sentence said when it opens, then
                                            its paragraphs one by one with the caret
       orca_play.py help PID TRANSCRIPT MARK     象棋's help window read by line, its pictures by
                                            their alt texts
MARK is the number of lines the transcript held before the program started. Exits 0 on success."""
import os
import re
import subprocess
import sys
import time

TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "30"))
ISOLATES = re.compile("[\u2066-\u2069]")
RED = "帥仕相硨傌炮兵"
BLACK = "將士象車馬包卒"
PROMPTS = ("請摸牌", "請摸牌或吃牌", "請丟出一張牌")
NOTICE = "通知 "


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def say(message):
    print("orca: " + message, flush=True)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


class Transcript:
    """What was said, one utterance a line; `mark` is how far the play has read."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            # The synthesizer's module turns the full-width colon into a plain one.
            return [line.rstrip("\n").replace("：", ":") for line in f]

    def new(self):
        return self.lines()[self.mark:]

    def wait(self, what, test):
        """Waits until a line after the mark passes `test`; moves the mark past it."""
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            lines = self.lines()
            for i in range(self.mark, len(lines)):
                if test(lines[i]):
                    self.mark = i + 1
                    return lines[i]
            time.sleep(0.05)
        fail("timed out waiting for %s; heard since: %r" % (what, self.lines()[self.mark:]))


def notice(line):
    """The text of a notification, or None."""
    if not line.startswith(NOTICE):
        return None
    text = line[len(NOTICE):]
    return text[:-1] if text.endswith(".") else text


def sided(piece):
    return ("紅" if piece in RED else "黑") + piece


def spoken_line(log_line):
    """A move log line as it is to be said: the pieces with their side, no arrow."""
    name, _, move = words(log_line).partition("：")
    for word in ("丟出", "吃牌→"):
        if move.startswith(word) and len(move) == len(word) + 1:
            move = word.replace("→", "") + sided(move[-1])
    return name + ":" + move


def words(text):
    return ISOLATES.sub("", text or "")


def common_checks(heard):
    for line in heard:
        if ISOLATES.search(line):
            fail("an isolate was spoken: %r" % line)
        if "按鈕 return" in line:
            fail("a button's name is followed by its key: %r" % line)


# --- 象棋 ------------------------------------------------------------------------------------------

def move_log(pid):
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        found = pyatspi.findDescendant(
            app, lambda a: a.getRole() == pyatspi.ROLE_LIST and words(a.name) == "出牌記錄")
        if found is not None:
            return [words(found.getChildAtIndex(k).name) for k in range(found.childCount)]
    return None


def mahjong(pid, t):
    for round_number in (1, 2):
        start = t.mark
        # The keys go to the table once it has the focus again (after the leaderboard, too).
        t.wait("Orca to read the table", lambda line: line.startswith("牌桌"))
        prompts = []
        turns = 0
        while True:
            turns += 1
            if turns > 20:
                fail("round %d did not end" % round_number)
            key("m")
            line = t.wait("the drawn piece or the round's end",
                          lambda line: notice(line) == "請丟出一張牌" or
                          (notice(line) or "").startswith("本局結束"))
            if notice(line).startswith("本局結束"):
                break
            prompts.append("請丟出一張牌")
            key("Return")
            line = t.wait("the human's next turn or the round's end",
                          lambda line: notice(line) == "請摸牌或吃牌" or
                          (notice(line) or "").startswith("本局結束"))
            if notice(line).startswith("本局結束"):
                break
            prompts.append("請摸牌或吃牌")
        result = notice(line)
        say("round %d: %s" % (round_number, result))
        if len(re.findall(r"\d+分", result)) != 4:
            fail("the round's end does not tell the four seats' points: %r" % result)
        # The leaderboard opens with 下一局 focused (after a computer's self-drawn win, while the
        # round's end is said).
        end_mark = t.mark
        t.mark = start
        t.wait("the leaderboard's 下一局", lambda line: "下一局" in line)
        t.mark = max(t.mark, end_mark)
        log = move_log(pid)
        if not log:
            fail("the move log could not be read")
        heard = t.lines()[start:t.mark]
        common_checks(heard)
        said_moves = [notice(line) for line in heard
                      if notice(line) and notice(line) not in PROMPTS and
                      not notice(line).startswith("本局結束")]
        expected = [spoken_line(line) for line in log]
        if said_moves != expected:
            fail("round %d: the moves said %r are not the log %r" % (round_number, said_moves, expected))
        said_prompts = [notice(line) for line in heard if notice(line) in PROMPTS]
        # The deal's 請摸牌 may come before the window has the screen reader's attention.
        if said_prompts[:1] == ["請摸牌"]:
            said_prompts = said_prompts[1:]
        if said_prompts != prompts:
            fail("round %d: prompts said %r, asked %r" % (round_number, said_prompts, prompts))
        for line in heard:
            if "出牌記錄" in line:
                fail("the move log drew the screen reader's focus: %r" % line)
        if not any(side + piece in " ".join(said_moves) for side in "紅黑" for piece in RED + BLACK):
            fail("no piece was named with its side")
        say("round %d: %d moves, each said once and in order" % (round_number, len(said_moves)))
        if round_number == 2:
            leaderboard(t)
        key("Return")


def leaderboard(t):
    """From 下一局, Tab to the standings, named, and an arrow reads a row with its column headers;
    Tab to the order chosen, and an arrow chooses another."""
    key("Tab")
    standings = t.wait("the standings", lambda line: line.startswith("名次"))
    # A table with its size ("有 4 列的表格 5 欄"), not a tree.
    size = t.wait("the standings' kind", lambda line: "表格" in line or "樹狀" in line)
    if "樹狀" in standings + size:
        fail("the standings are announced as a tree: %r %r" % (standings, size))
    say("standings: %s %s" % (standings, size))
    key("Down")
    # The row is read cell by cell, each after its column's header.
    start = t.mark
    t.wait("a row of the standings", lambda line: line.startswith("名字 "))
    t.wait("the row's points", lambda line: line.startswith("分數 "))
    row = t.lines()[start:t.mark]
    cells = [line for line in row if re.match(r"^(名字|自摸|胡|放槍|分數) ", line)]
    if [cell.split(" ")[0] for cell in cells] != ["名字", "自摸", "胡", "放槍", "分數"]:
        fail("the standings' row is not read with its headers: %r" % row)
    say("leaderboard row: " + " ".join(cells))
    key("Tab")
    t.wait("the chosen order", lambda line: "以分數排序" in line)
    key("Up")
    t.wait("the order chosen by the arrow", lambda line: "以放槍次數排序" in line)
    key("Tab")
    t.wait("下一局 again", lambda line: "下一局" in line)


# --- 猜拳 ------------------------------------------------------------------------------------------

def handgame(pid, t):
    del pid
    # The move pictures are reached with Tab; the first one takes Space.
    key("Tab")
    t.wait("a move picture", lambda line: "剪刀" in line or "石頭" in line or "布" in line)
    hands = []
    for hand in range(10):
        key("space")
        line = t.wait("hand %d's result" % (hand + 1),
                      lambda line: (notice(line) or "").startswith("因為") and "平手" in line)
        hands.append(notice(line))
    common_checks(t.lines())
    last = hands[-1]
    counts = [int(n) for n in re.findall(r"(?:勝|負|平手)[:：](\d+)", last)]
    if len(counts) != 3 or sum(counts) != 10:
        fail("the record after ten hands says %r" % last)
    say("猜拳: ten hands said, the last: " + last)


# --- Lorvex ------------------------------------------------------------------------------------------

def rules(pid, t):
    del pid
    t.wait("Lorvex's first sentence", lambda line: "遊戲簡介" in line)
    t.wait("the rules read to their end", lambda line: "新增/移除程式" in line)
    # The arrows take the keyboard into the rules; then each reads the next or the last paragraph.
    key("Down")
    t.wait("the rules' first line at the caret", lambda line: line.startswith("Torvella v1.0"))
    key("Down")
    t.wait("the next paragraph", lambda line: notice(line) is None and "遊戲簡介" in line)
    key("Up")
    t.wait("the paragraph before", lambda line: line.startswith("Torvella v1.0"))
    common_checks(t.lines())
    say("Lorvex: its rules were read, and paragraph by paragraph with the caret")


# --- the help window ----------------------------------------------------------------------------

def help_window(pid, t):
    """輔助說明 through its menu item (in the game's own window: no viewer here); Down reads the page
    line by line, the pieces' pictures by their alt texts, each line within moments of its key."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    item = None
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        item = pyatspi.findDescendant(
            app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and words(a.name).startswith("輔助說明"))
        if item is not None:
            break
    if item is None:
        fail("the menu item 輔助說明 was not found")
    item.queryAction().doAction(0)
    t.wait("the help window", lambda line: line.startswith("象棋 說明"))
    t.wait("the page's first line", lambda line: "說明" in line and "Torvella" in line)
    pictures = []
    for _ in range(30):
        key("Down")
        # Every Down is answered by a line (a blank one is said as 空白).
        line = t.wait("the next line of the page", lambda line: True)
        if "\ufffc" in line:
            fail("a picture was said as a bare object: %r" % line)
        if line.startswith("紅方的"):
            pictures.append(line)
        if len(pictures) == 3:
            break
    if pictures[:3] != ["紅方的帥", "紅方的仕", "紅方的相"]:
        fail("the pieces' pictures were not read by their alt texts: %r" % pictures)
    common_checks(t.lines())
    say("help window: read by line, pictures by their alt texts: " + " ".join(pictures))


def main():
    what, pid, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    t = Transcript(path)
    t.mark = int(sys.argv[4])
    {"mahjong": mahjong, "handgame": handgame, "rules": rules, "help": help_window}[what](pid, t)
    print("orca: PASS")


if __name__ == "__main__":
    main()
