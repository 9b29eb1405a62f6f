#!/usr/bin/env python3
"""The real game's smoke run inside an X server: race_smoke.py <game program> <game folder>.

The game opens its main menu; RACE opens the race set-up, whose START (seven rows down) starts a race on
the demo circuit; the race must be drawn (not the menu's colours); Escape opens the pause menu, whose QUIT
RACE (three entries down) returns to the main menu, whose QUIT (four entries down) ends the game, which must
exit with 0. Each key waits until the screen shows its effect before the next one is pressed: the menus
move the focus once per frame, so on a slow machine two quick presses would count as one."""
import os
import struct
import subprocess
import sys
import time

MENU_LEFT, MENU_RIGHT = (16, 24, 48), (48, 20, 72)  # the menus' background gradient, left to right (RGB)
BLACK = bytes(3)
YELLOW = bytes((0x00, 0xD2, 0xFF))  # titles and the focused entry


class Shot:
    """One dump of the window's part of the screen. XWD: a header, the colour map, then rows of
    bits_per_pixel / 8 bytes (BGR)."""

    def __init__(self, box):
        data = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
        header = struct.unpack(">25I", data[:100])
        offset, self.step, line = header[0] + header[19] * 12, header[11] // 8, header[12]
        x, y, self.width, self.height = box
        self.rows = [data[offset + (y + j) * line + x * self.step:offset + (y + j) * line +
                          (x + self.width) * self.step] for j in range(self.height)]

    def pixel(self, i, j):
        return self.rows[j][i * self.step:i * self.step + 3]

    def scene(self):
        """How many of 81 grid samples show neither the menus' background nor the dialogs' black."""
        return sum(not menu_colour(self.pixel(self.width * i // 10, self.height * j // 10)) and
                   self.pixel(self.width * i // 10, self.height * j // 10) != BLACK
                   for j in range(1, 10) for i in range(1, 10))

    def yellow(self):
        return sum(row.count(YELLOW) for row in self.rows)

    def focus(self):
        """The mean row of the yellow pixels: it moves with the focused entry."""
        rows = [(j, row.count(YELLOW)) for j, row in enumerate(self.rows)]
        count = sum(n for _, n in rows)
        return sum(j * n for j, n in rows) / count if count else None


def menu_colour(bgr, tolerance=12):
    """Whether a pixel lies on the menus' background gradient: near the line between its two colours."""
    pixel = (bgr[2], bgr[1], bgr[0])
    direction = [b - a for a, b in zip(MENU_LEFT, MENU_RIGHT)]
    length = sum(d * d for d in direction)
    t = sum((p - a) * d for p, a, d in zip(pixel, MENU_LEFT, direction)) / length
    t = min(1.0, max(0.0, t))
    return all(abs(p - (a + t * d)) <= tolerance for p, a, d in zip(pixel, MENU_LEFT, direction))


class Waited(Exception):
    """What the awaited screen did not show in time."""


class Smoke:
    def __init__(self, game, folder):
        env = dict(os.environ, DRAVO_HEADLESS="0", SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        self.log = open(os.path.join(folder, "game.log"), "wb")
        self.game = subprocess.Popen([game], cwd=folder, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.folder = folder
        found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "Dravosprint"], capture_output=True, text=True).stdout.split()
        if not found:
            self.fail("the window did not open")
        self.window = found[0]
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], check=True,
                               capture_output=True, text=True).stdout
        geometry = dict(line.split("=", 1) for line in shell.split())
        self.box = tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        # The pointer stays off the window: hovering an entry would move the mouse port's focus.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)

    def fail(self, what):
        print(f"race smoke: {what}")
        if self.game.poll() is None:
            self.game.kill()
        self.game.wait()
        self.log.close()
        with open(os.path.join(self.folder, "game.log"), "rb") as log:
            tail = log.read()[-2000:].decode("utf-8", "replace")
        if tail:
            print("race smoke: the game's last output:\n" + tail)
        sys.exit(1)

    def shot(self):
        return Shot(self.box)

    def wait_for(self, what, test, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.game.poll() is not None:
                self.fail(f"the game ended with {self.game.returncode} while waiting for {what}")
            shot = self.shot()
            if test(shot):
                return shot
            time.sleep(0.2)
        raise Waited(f"no {what} within {seconds} s")

    def xdotool(self, *args):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window, *args], check=True)

    def press(self, key, seconds=20):
        """Presses a menu key and waits until the focused (yellow) entry has moved."""
        before = self.wait_for(f"a focused entry before {key}", lambda shot: shot.yellow() > 0, seconds)
        self.xdotool("key", key)
        self.wait_for(f"the focus to move on {key}", lambda shot: shot.focus() != before.focus(), seconds)

    def run(self):
        self.wait_for("main menu", lambda shot: shot.scene() < 30 and shot.yellow() > 0, 60)
        self.xdotool("key", "Return")
        self.wait_for("race set-up", lambda shot: shot.scene() < 30 and shot.yellow() > 0, 30)
        time.sleep(1)
        for _ in range(7):
            self.press("Down")
        self.xdotool("key", "Return")
        self.wait_for("race picture", lambda shot: shot.scene() >= 50 and shot.yellow() == 0, 60)
        time.sleep(2)
        scene = self.shot().scene()
        print(f"race smoke: {scene} of 81 samples show the scene")
        if scene < 50:
            self.fail("the race is not drawn")
        # The race polls the keyboard's state and opens its menu when Escape is let go: the key is held for a
        # second so that some frame sees it down, and pressed again only when no menu followed.
        for attempt in range(3):
            self.xdotool("keydown", "Escape")
            time.sleep(1)
            self.xdotool("keyup", "Escape")
            try:
                self.wait_for("pause menu", lambda shot: shot.yellow() > 0, 15)
                break
            except Waited:
                if attempt == 2:
                    self.fail("no pause menu after three presses of Escape")
        for _ in range(3):
            self.press("Down")
        self.xdotool("key", "Return")
        self.wait_for("main menu after the race", lambda shot: shot.scene() < 30, 30)
        for _ in range(4):
            self.press("Down")
        self.xdotool("key", "Return")
        try:
            status = self.game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the game did not quit")
        if status != 0:
            self.fail(f"the game exited with {status}")


if __name__ == "__main__":
    smoke = Smoke(sys.argv[1], sys.argv[2])
    try:
        smoke.run()
    except Waited as waited:
        smoke.fail(str(waited))
