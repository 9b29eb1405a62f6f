#!/usr/bin/env python3
"""The play test: the real game in an X server, played with keys on the real clock, seen and heard.

Usage: play_test.py <game program> <game folder> [<folder for the pictures>]

The game draws with OpenGL into its window and plays its sound into a file (SDL's disk audio driver), with its
music on as shipped. The run: the main menu, listened to for some seconds; OPTIONS turns the music volume down
and the rear mirror on; back in the main menu the highlight must be on OPTIONS; MUSIC chooses the second song
and plays it twice, and the highlight must come back on MUSIC; RACE opens the race set-up, whose
START starts a race on the demo circuit; the pictures of the countdown must each show the player's car; the
player drives for some seconds (keys held over many frames, as a hand does); the pictures while driving must
show the mirror holding more than sky, and each text of the in-race display inside its box with no stray
glyph; F1 steps through the five cameras, each drawing the player's car (the chase cameras) or the road (the
others), also while Space looks back; Escape opens the pause menu and Escape resumes the race; Escape tapped
while the game is stopped for a moment (the tap within one frame) opens the pause menu too; the pause
menu's RESTART starts the race again (its countdown pictures are checked too); QUIT RACE returns to the main
menu; a second race at night (WEATHER one step right) must show the ground in front of the car darker than the
day race's first picture; training, test drive and a way-point run are each started, must show the car (and the
way-point arrow, whole while the car turns off the road until the arrow lies across the picture, the next gate
beside the car, and then in each of the five cameras), and are left through the pause menu; MODE set to
MISSIONS, the set-up left and RACE opened
again, eight Downs must reach START; training is then finished from the pause menu, its
results' WATCH REPLAY played and left with Escape, and Enter on the results watches it again (the highlight
stays on WATCH REPLAY); the main menu's QUIT ends the game, which must exit with 0. The game is
started again: OPTIONS must still show the mirror on (kept in the player's own file), and Escape must leave
OPTIONS for the main menu, whose QUIT ends the game again. Before that start a song of the player's own (a
tone made by the game's tool) is put into MyMusic: the main menu's music must play it. The sound must hold a click for each key of the
menus before and after the race (those of the pause menu are reported only: the engine's sound may hide them)
and, while driving, the engine: no silence, no run of samples at full scale. The music: the main menu's sound
holds a demo song whole, and the next song starts where it ends (the song kept its length); the music volume
turned down in OPTIONS is heard lower at once; the song chosen in MUSIC is heard after each PLAY; the pause
menu mutes it (the race's sound options are muted while it is paused). The race's frames per second (from
Mesa's HUD, dumped into a file, never drawn) are printed, not checked: speed belongs to the benchmarks.

Each key waits until the screen shows its effect before the next one is pressed: the menus move the focus
once per frame, so on a slow machine two quick presses would count as one. A failed check of a picture or
of the sound is reported and the run goes on to the end; the run fails at its end. The pictures of each
step (and each failed picture) are written as PNG files into the third argument's folder when given."""
import array
import math
import operator
import os
import signal
import statistics
import struct
import subprocess
import sys
import time
import wave
import zlib

MENU_LEFT, MENU_RIGHT = (16, 24, 48), (48, 20, 72)  # the menus' background gradient, left to right (RGB)
YELLOW = (255, 210, 0)  # titles and the focused entry
# Where the pointer rests: inside the window on no entry of any menu (a pointer at rest hovers nothing).
POINTER_AT_REST = ("790", "590")
# Rows of the options menu's MIRROR and BACK labels (the menu's 640 x 480 layout as fractions).
OPTIONS_MIRROR = (104 / 640, 260 / 480, 344 / 640, 282 / 480)
OPTIONS_BACK = (104 / 640, 436 / 480, 344 / 640, 458 / 480)
# The mirror's value beside its label, and the main menu's band under its title (blue to green).
OPTIONS_MIRROR_VALUE = (0.55, OPTIONS_MIRROR[1], 0.80, OPTIONS_MIRROR[3])
MAIN_BAND = (10 / 640, 100 / 480, 60 / 640, 140 / 480)
HUD_BOX = (2, 38, 65)  # the in-race display's value boxes
OPTIONS_MUSIC = (104 / 640, 92 / 480, 344 / 640, 114 / 480)  # the options menu's MUSIC (volume) label
DEMO_SONGS = ("MyMusic/DEMO1.WAV", "MyMusic/Demo/DEMO2.WAV")  # the demo's play list
MENU_LISTEN = 11.0  # seconds: the longest demo song (8 s) and the start of the next one
# Rows of the music menu's second song, PLAY and BACK.
MUSIC_SONG2 = (104 / 640, 184 / 480, 344 / 640, 204 / 480)
MUSIC_PLAY = (104 / 640, 378 / 480, 344 / 640, 400 / 480)
MUSIC_BACK = (104 / 640, 404 / 480, 344 / 640, 426 / 480)
# The results' title and their WATCH REPLAY entry.
RESULTS_TITLE = (40 / 640, 60 / 480, 200 / 640, 92 / 480)
RESULTS_REPLAY = (70 / 640, 350 / 480, 310 / 640, 378 / 480)
SETUP_START = (250 / 640, 340 / 480, 490 / 640, 368 / 480)  # the race set-up's START
# The main menu's OPTIONS and MUSIC: the highlight comes back on the entry the menu was left through.
MAIN_OPTIONS = (250 / 640, 215 / 480, 490 / 640, 243 / 480)
MAIN_MUSIC = (250 / 640, 305 / 480, 490 / 640, 333 / 480)
RATE, CHANNELS = 48000, 2  # the game's sound output: 32-bit float samples
# The player's own song put into MyMusic before the game's second start: a tone in a pitch the demo songs
# hardly hold, made by the game's tool; the music must play it in the main menu within OWN_SONG_WAIT seconds
# (the shuffle of three songs brings each within a few songs).
# Named as players name their songs: brackets, '=', accents and another script, in an album named alike.
OWN_SONG = "MyMusic/\u00c9t\u00e9 [Live]/AC=DC \u2013 \u65e5\u672c\u306e\u6b4c [Live].ogg"
OWN_SONG_HZ, OWN_SONG_SECONDS = 1760, 4  # 1760 Hz: a whole 50-ms bin
OWN_SONG_WAIT = 75.0


def log(text):
    print(f"play test: {text}", flush=True)


class Shot:
    """One dump of the window's part of the screen (XWD: a header, the colour map, then rows of
    bits_per_pixel / 8 bytes, blue first), kept as rows of red, green and blue bytes."""

    def __init__(self, box):
        for attempt in range(3):
            dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True)
            if dump.returncode == 0:
                break
            if attempt == 2:
                raise Waited("xwd failed: " + dump.stderr.decode("utf-8", "replace").strip())
        data = dump.stdout
        header = struct.unpack(">25I", data[:100])
        offset, step, line = header[0] + header[19] * 12, header[11] // 8, header[12]
        x, y, self.width, self.height = box
        self.r, self.g, self.b, self.rows = [], [], [], []
        for j in range(self.height):
            row = data[offset + (y + j) * line + x * step:offset + (y + j) * line + (x + self.width) * step]
            self.rows.append(row)
            self.b.append(row[0::step])
            self.g.append(row[1::step])
            self.r.append(row[2::step])

    def pixel(self, i, j):
        return self.r[j][i], self.g[j][i], self.b[j][i]

    def region(self, left, top, right, bottom):
        """The pixels of a rectangle given in fractions of the window."""
        for j in range(int(top * self.height), int(bottom * self.height)):
            for i in range(int(left * self.width), int(right * self.width)):
                yield self.r[j][i], self.g[j][i], self.b[j][i]

    def scene(self):
        """How many of 81 grid samples show neither the menus' background nor the dialogs' black."""
        count = 0
        for j in range(1, 10):
            for i in range(1, 10):
                pixel = self.pixel(self.width * i // 10, self.height * j // 10)
                count += not menu_colour(pixel) and pixel != (0, 0, 0)
        return count

    def yellow_rows(self):
        """(row, count) of the pixels in the focused entry's yellow."""
        wanted = bytes(reversed(YELLOW))
        return [(j, row.count(wanted)) for j, row in enumerate(self.rows) if wanted in row]

    def yellow(self):
        return sum(n for _, n in self.yellow_rows())

    def focus(self):
        """The mean row of the yellow pixels: it moves with the focused entry."""
        rows = self.yellow_rows()
        count = sum(n for _, n in rows)
        return sum(j * n for j, n in rows) / count if count else None

    def differs(self, other):
        return self.rows != other.rows

    def save(self, path):
        """Writes the picture as an 8-bit RGB PNG."""
        raw = bytearray()
        for j in range(self.height):
            row = bytearray(3 * self.width)
            row[0::3], row[1::3], row[2::3] = self.r[j], self.g[j], self.b[j]
            raw += b"\0" + row

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2,
                                                                               0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def menu_colour(pixel, tolerance=12):
    """Whether a pixel lies on the menus' background gradient: near the line between its two colours."""
    direction = [b - a for a, b in zip(MENU_LEFT, MENU_RIGHT)]
    length = sum(d * d for d in direction)
    t = sum((p - a) * d for p, a, d in zip(pixel, MENU_LEFT, direction)) / length
    t = min(1.0, max(0.0, t))
    return all(abs(p - (a + t * d)) <= tolerance for p, a, d in zip(pixel, MENU_LEFT, direction))


# The pictures' checks: each returns (passed, what was seen).

def car_check(shot):
    """The player's car, seen from behind in the centre of the picture before the start: its paint (any
    colour but grey) fills much of the centre box, where shadows and the road are grey."""
    pixels = list(shot.region(0.40, 0.47, 0.60, 0.68))
    paint = sum(1 for r, g, b in pixels if max(r, g, b) - min(r, g, b) >= 80)
    share = paint / len(pixels)
    return share >= 0.15, f"{100 * share:.0f} % of the car's box is paint"


def ground(pixel):
    """Whether a pixel shows the ground or what stands on it rather than sky: grass (green above blue),
    asphalt (a middle grey) or paint (strongly coloured, not blue)."""
    r, g, b = pixel
    return ((g >= b + 8 and g >= r) or (max(pixel) - min(pixel) <= 24 and 40 <= max(pixel) <= 200) or
            (max(pixel) - min(pixel) >= 80 and b < max(r, g)))


def mirror_check(shot, top=0):
    """The rear mirror (the middle quarter of the width, the top eighth of the height) shows the road, the
    ground and the cars behind, not only sky and a flat band: a good share of its lower half is ground."""
    w, h = shot.width, shot.height
    left, right = w // 2 - w // 8 + 2, w // 2 + w // 8 - 2
    rows = range(top + h // 16, top + h // 8 - 2)
    pixels = [shot.pixel(i, j) for j in rows for i in range(left, right)]
    share = sum(1 for p in pixels if ground(p)) / len(pixels)
    return share >= 0.30, f"{100 * share:.0f} % of the mirror's lower half shows ground"


def paint_share(shot, box):
    """The share of strongly coloured pixels (car paint) in a box of the picture (fractions)."""
    pixels = list(shot.region(*box))
    return sum(1 for r, g, b in pixels if max(r, g, b) - min(r, g, b) >= 80) / len(pixels)


def ground_brightness(shot):
    """The mean brightness (0..255) of the ground in the picture's lower part, left of the speedometer
    and above the bottom bar: road, kerbs and grass in front of the car."""
    pixels = list(shot.region(0.0, 0.70, 0.82, 0.92))
    return sum(r + g + b for r, g, b in pixels) / (3 * len(pixels))


def arrow_orange(r, g, b):
    return r >= 180 and 50 <= g <= 190 and b <= 110 and r - g >= 60


def arrow_check(shot):
    """The way-point arrow, orange, in the upper half of the picture (below the display's top panels)."""
    pixels = list(shot.region(0.0, 0.08, 1.0, 0.5))
    share = sum(1 for pixel in pixels if arrow_orange(*pixel)) / len(pixels)
    return share >= 0.003, f"{100 * share:.1f} % of the upper half shows the arrow's orange"


ARROW_BAND = 0.22  # the arrow's part of the picture, from the top: above the countdown's digit and the car


def arrow_shape(shot):
    """The way-point arrow as the one orange shape (8-connected, specks of fewer than 10 pixels left out)
    in the top part of the picture, touching none of its edges: whole, cut neither by the near plane nor
    by the picture's edges. (cells or None, what was seen)."""
    bottom = int(ARROW_BAND * shot.height)
    cells = [(i, j) for j in range(bottom) for i in range(shot.width) if arrow_orange(*shot.pixel(i, j))]
    groups = [group for group in components(cells) if len(group) >= 10]
    if len(groups) != 1:
        return None, f"{len(groups)} orange shapes in the top part of the picture"
    xs, ys = [x for x, _ in groups[0]], [y for _, y in groups[0]]
    box = f"{len(groups[0])} pixels in x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}"
    if min(xs) == 0 or min(ys) == 0 or max(xs) == shot.width - 1 or max(ys) == bottom - 1:
        return None, f"the orange shape touches an edge of the top part: {box}"
    return groups[0], box


def arrow_across(cells):
    """Whether the arrow lies across the picture, more than 1.8 times as wide as high: seen from above it
    does so for a gate beside the car (about 65 to 115 degrees off its heading), not for one ahead or
    behind (1.25) or halfway to the side (1.55)."""
    width, height = size(cells)
    return width > 1.8 * height


# What each camera draws (README: F1 steps bumper, near chase, far chase, cockpit, hood; Space looks back):
# the chase cameras the player's car (paint in the middle of the picture), the others the road ahead.
CAMERAS = ("near chase", "far chase", "cockpit", "hood", "bumper")  # from the race's first camera on
CAR_BOX = (0.35, 0.40, 0.65, 0.75)
ROAD_BAND = (0.20, 0.40, 0.80, 0.55)  # below the horizon, above a hood or a dashboard


def camera_check(shot, camera):
    """The player's car in a chase camera's picture, the road in the others' (a look back too)."""
    if "chase" in camera:
        share = paint_share(shot, CAR_BOX)
        return share >= 0.05, f"{100 * share:.0f} % of the middle shows car paint"
    pixels = list(shot.region(*ROAD_BAND))
    share = sum(1 for p in pixels if ground(p) and max(p) - min(p) < 80) / len(pixels)
    seen = f"{100 * share:.0f} % of the band below the horizon shows road or grass"
    if camera == "hood":
        # The hood camera draws the player's car: turned round, its body may fill much of the picture.
        paint = paint_share(shot, CAR_BOX)
        return share >= 0.30 or paint >= 0.05, f"{seen}, {100 * paint:.0f} % of the middle car paint"
    return share >= 0.30, seen


def components(cells):
    """The 8-connected groups of a set of (x, y) cells."""
    left, groups = set(cells), []
    while left:
        stack, group = [left.pop()], []
        while stack:
            x, y = stack.pop()
            group.append((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if (x + dx, y + dy) in left:
                        left.remove((x + dx, y + dy))
                        stack.append((x + dx, y + dy))
        groups.append(group)
    return groups


def size(group):
    xs, ys = [x for x, _ in group], [y for _, y in group]
    return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def glyph_fault(ink):
    """What is wrong with one glyph of a value (a set of (x, y) ink cells), or None. A wedge ('<' or '>':
    one short run in each row whose centre moves out and back) and a separator of two unequal dots (';')
    have no place among the display's digits, colons and points."""
    groups = components(ink)
    if len(groups) == 2:
        a, b = sorted(groups, key=lambda g: min(y for _, y in g))
        if max(y for _, y in a) < min(y for _, y in b) and size(a)[0] <= 4 and size(a) != size(b):
            return "';' (two unequal dots) where a colon belongs"
    if len(groups) != 1:
        return None
    rows = {}
    for x, y in ink:
        rows.setdefault(y, []).append(x)
    ys = sorted(rows)
    if len(ys) < 5 or any(max(xs) - min(xs) + 1 != len(xs) or len(xs) > 3 for xs in rows.values()):
        return None
    centres = [sum(rows[y]) / len(rows[y]) for y in ys]
    middle = centres[len(centres) // 2]
    if min(centres[0], centres[-1]) - middle >= 3:
        return "'<' (a wedge opening to the right)"
    if middle - max(centres[0], centres[-1]) >= 3:
        return "'>' (a wedge opening to the left)"
    return None


def find_boxes(shot, colour, area, min_width, tolerance=8):
    """The rectangles (left, top, right, bottom) of the boxes of one colour within an area (fractions of
    the window): groups of that colour filling a good part of their bounding rectangle."""
    x0, y0 = int(area[0] * shot.width), int(area[1] * shot.height)
    x1, y1 = int(area[2] * shot.width), int(area[3] * shot.height)
    cells = set()
    for j in range(y0, y1):
        for i in range(x0, x1):
            if all(abs(a - b) <= tolerance for a, b in zip(shot.pixel(i, j), colour)):
                cells.add((i, j))
    boxes = []
    for group in components(cells):
        w, h = size(group)
        if min_width <= w <= 120 and 12 <= h <= 40 and len(group) >= w * h // 3:
            xs, ys = [x for x, _ in group], [y for _, y in group]
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
    return sorted(boxes)


def white(pixel):
    return min(pixel) >= 170


def box_check(shot, box, beside):
    """One value box: its text has ink, keeps off the box's left and right edges, leaves no ink beside the
    box (white with the text's dark shadow one pixel down and right; looked for when `beside`: the speed
    and gear boxes sit among the dial's figures), its glyphs stand apart and none is a stray one."""
    left, top, right, bottom = box
    outside = 0
    for j in range(top, min(bottom + 1, shot.height - 1)) if beside else ():
        for i in list(range(max(left - 12, 0), left)) + list(range(right + 1, min(right + 25, shot.width - 1))):
            if white(shot.pixel(i, j)) and max(shot.pixel(i + 1, j + 1)) <= 48:
                outside += 1
    ink = {(i, j) for j in range(top, bottom + 1) for i in range(left, right + 1) if white(shot.pixel(i, j))}
    if not ink:
        return False, "no text inside"
    if outside >= 3:
        return False, f"the text runs out of the box ({outside} pixels of text beside it)"
    xs = sorted({x for x, _ in ink})
    if xs[0] <= left or xs[-1] >= right:
        return False, "the text touches the box's edge"
    glyphs, current = [], [xs[0]]
    for x in xs[1:]:
        if x == current[-1] + 1:
            current.append(x)
        else:
            glyphs.append(current)
            current = [x]
    glyphs.append(current)
    widths = [len(columns) for columns in glyphs]
    digit = statistics.median([w for w in widths if w >= 5] or [8])
    if max(widths) > max(12, 1.4 * digit):
        return False, f"glyphs run into each other ({max(widths)} columns of ink without a gap)"
    for columns in glyphs:
        fault = glyph_fault({(x, y) for x, y in ink if columns[0] <= x <= columns[-1]})
        if fault:
            return False, f"a stray glyph: {fault}"
    return True, f"{len(glyphs)} glyphs inside"


def hud_checks(shot):
    """Every value box of the in-race display: the top corners' panels and the speed and gear boxes at the
    bottom right."""
    panels = find_boxes(shot, HUD_BOX, (0.0, 0.0, 0.30, 0.25), 30) + find_boxes(shot, HUD_BOX, (0.70, 0.0, 1.0, 0.25), 30)
    dial = find_boxes(shot, (0, 0, 0), (0.80, 0.88, 1.0, 1.0), 12)
    if len(panels) < 2 or not dial:
        return [(False, f"{len(panels)} panel and {len(dial)} dial value boxes found (position, lap and speed "
                 "expected)")]
    return [(passed, f"box at {box[:2]}: {seen}") for boxes, beside in ((panels, True), (dial, False))
            for box in boxes for passed, seen in [box_check(shot, box, beside)]]


class Sound:
    """The game's sound output as written by SDL's disk driver: 32-bit float stereo at 48 kHz. A position
    is the count of frames written when something happened."""

    def __init__(self, path):
        self.path = path

    def position(self):
        try:
            return os.path.getsize(self.path) // (4 * CHANNELS)
        except OSError:
            return 0

    def load(self):
        self.samples = array.array("f")
        with open(self.path, "rb") as data:
            raw = data.read()
        self.samples.frombytes(raw[:len(raw) // (4 * CHANNELS) * 4 * CHANNELS])
        if sys.byteorder != "little":
            self.samples.byteswap()
        self.frames = len(self.samples) // CHANNELS

    def rms(self, start, count):
        part = self.samples[CHANNELS * start:CHANNELS * (start + count)]
        return math.sqrt(sum(map(operator.mul, part, part)) / len(part)) if part else 0.0

    def windows(self, start, end, width):
        """The RMS of each window of `width` frames in [start, end)."""
        return [self.rms(at, width) for at in range(max(start, 0), min(end, self.frames) - width + 1, width)]

    def edges(self, start, end, width):
        """The RMS of each window's sample-to-sample steps, as `windows` lays them: a click stands out of the
        music there, whose notes rise more slowly."""
        out = []
        for at in range(max(start, 0), min(end, self.frames) - width + 1, width):
            part = self.samples[CHANNELS * at:CHANNELS * (at + width)]
            back = CHANNELS * max(at - 1, 0)
            steps = list(map(operator.sub, part, self.samples[back:back + len(part)]))
            out.append(math.sqrt(sum(map(operator.mul, steps, steps)) / len(steps)))
        return out

    def clipping_runs(self, length=4):
        """Runs of `length` samples in a row of one channel at full scale (the mixer clamps to +-1)."""
        runs = 0
        for channel in range(CHANNELS):
            data = self.samples[channel::CHANNELS].tobytes()
            for value in (1.0, -1.0):
                runs += data.count(struct.pack("<f", value) * length)
        return runs


def smoothed(levels, count=5):
    """The RMS over `count` windows in a row, one value per window: an envelope that does not depend on
    where the windows fall on a drum's attack."""
    return [math.sqrt(sum(v * v for v in levels[i:i + count]) / count) for i in range(len(levels) - count + 1)]


def song_envelope(path):
    """The smoothed RMS of each 10-ms window of a 16-bit WAV file, its channels together."""
    with wave.open(path, "rb") as song:
        rate, channels = song.getframerate(), song.getnchannels()
        data = array.array("h", song.readframes(song.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    width = rate // 100 * channels
    parts = (data[at:at + width] for at in range(0, len(data) - width + 1, width))
    return smoothed([math.sqrt(sum(map(operator.mul, part, part)) / width) / 32768 for part in parts])


def correlation(envelope, song, lag):
    """How well a song's envelope matches the sound's envelope from window `lag` on (Pearson's r); 0 where
    the sound is too quiet to be heard (r alone does not see the level)."""
    part = envelope[lag:lag + len(song)]
    if len(part) < len(song) or len(song) < 2 or statistics.fmean(part) < 0.005:
        return 0.0
    mean_a, mean_b = statistics.fmean(part), statistics.fmean(song)
    a = [v - mean_a for v in part]
    b = [v - mean_b for v in song]
    norm = math.sqrt(sum(map(operator.mul, a, a)) * sum(map(operator.mul, b, b)))
    return sum(map(operator.mul, a, b)) / norm if norm > 0 else 0.0


def song_heard(envelope, songs, next_part=150):
    """The song of `songs` (name: envelope) heard whole best in the sound's envelope with room after it for
    the start of the next one, and that next song, which must start right where the first one ends (the
    song kept its length): (name, first window, r, name of the next song, its r), or None when no song is
    heard whole. A song's bars repeat, so the best match is taken, not the first good one."""
    best = None
    for name, song in songs.items():
        for lag in range(0, len(envelope) - len(song) - next_part - 2):
            r = correlation(envelope, song, lag)
            if r >= 0.8 and (not best or r > best[2]):
                best = (name, lag, r)
    if not best:
        return None
    name, lag, r = best
    end, following = lag + len(songs[name]), (None, 0.0)
    for other, song in songs.items():
        for at in range(end - 3, end + 4):
            match = correlation(envelope, song[:next_part], at)
            if match > following[1]:
                following = (other, match)
    return name, lag, r, following[0], following[1]


def tone_share(samples, frequency):
    """The share of a stretch's power (interleaved stereo floats) at one frequency (Goertzel, channels
    mixed): near 1 while a pure tone plays alone, near 0 while music without that pitch plays."""
    mono = [samples[i] + samples[i + 1] for i in range(0, len(samples) - 1, CHANNELS)]
    if not mono:
        return 0.0
    coefficient = 2 * math.cos(2 * math.pi * frequency / RATE)
    s1 = s2 = 0.0
    for x in mono:
        s1, s2 = x + coefficient * s1 - s2, s1
    tone = (s1 * s1 + s2 * s2 - coefficient * s1 * s2) * 2 / len(mono)
    total = sum(x * x for x in mono)
    return tone / total if total > 1e-6 else 0.0


class Waited(Exception):
    """What the awaited screen did not show in time."""


class PlayTest:
    def __init__(self, game, folder, pictures):
        self.folder, self.pictures = folder, pictures
        self.failures = []
        self.menu_keys = []  # (key, sound position at its press, at its release, in a race) of the menu keys
        self.in_race = False
        self.started = time.monotonic()
        self.sound = Sound(os.path.join(folder, "sound.raw"))
        self.hud_dir = os.path.join(folder, "mesa-hud")
        os.makedirs(self.hud_dir, exist_ok=True)
        env = dict(os.environ, DRAVO_HEADLESS="0", SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=self.sound.path, GALLIUM_HUD="fps", GALLIUM_HUD_VISIBLE="false",
                   GALLIUM_HUD_DUMP_DIR=self.hud_dir)
        # The pointer stays off the window from the start: hovering an entry would move the mouse port's focus.
        subprocess.run(["xdotool", "mousemove", *POINTER_AT_REST], check=True)
        self.log = open(os.path.join(folder, "game.log"), "wb")
        self.program, self.env = game, env
        self.game = subprocess.Popen([game], cwd=folder, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "Dravosprint"], capture_output=True, text=True).stdout.split()
        if not found:
            self.abort("the window did not open")
        self.window = found[0]
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], check=True,
                               capture_output=True, text=True).stdout
        geometry = dict(line.split("=", 1) for line in shell.split())
        self.box = tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        # Again once the window is up, in case the game warped the pointer into it: a pointer over an entry
        # takes the focus from the keys. The focus checks below report an entry shown in the focus colour
        # while the keys' focus is elsewhere.
        subprocess.run(["xdotool", "mousemove", *POINTER_AT_REST], check=True)

    def abort(self, what):
        log(what)
        if self.game.poll() is None:
            self.game.kill()
        self.game.wait()
        self.log.close()
        with open(os.path.join(self.folder, "game.log"), "rb") as game_log:
            tail = game_log.read()[-2000:].decode("utf-8", "replace")
        if tail:
            log("the game's last output:\n" + tail)
        for failure in self.failures:
            log(f"FAILED: {failure}")
        sys.exit(1)

    def check(self, name, passed, seen, shot=None):
        log(f"{'ok' if passed else 'FAILED'}: {name}: {seen}")
        if not passed:
            self.failures.append(f"{name}: {seen}")
            if shot:
                self.save(shot, f"failed-{len(self.failures)}")

    def save(self, shot, name):
        if self.pictures:
            shot.save(os.path.join(self.pictures, name + ".png"))

    def shot(self):
        return Shot(self.box)

    def wait_for(self, what, test, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.game.poll() is not None:
                self.abort(f"the game ended with {self.game.returncode} while waiting for {what}")
            shot = self.shot()
            if test(shot):
                return shot
            time.sleep(0.1)
        raise Waited(f"no {what} within {seconds} s")

    def xdotool(self, *args):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window, *args], check=True)

    def hold_frames(self, key, menu=False, most=10.0):
        """Holds a key until the game has drawn a new picture with it down (at most `most` seconds), then
        a little longer: on a slow machine a short press could begin and end within one frame. A menu key
        is noted for the sound's check, which wants a click for it."""
        before = self.shot()
        down = self.sound.position()
        subprocess.run(["xdotool", "mousemove", *POINTER_AT_REST], check=True)
        self.xdotool("keydown", key)
        end = time.monotonic() + most
        while time.monotonic() < end and not self.shot().differs(before):
            time.sleep(0.05)
        time.sleep(0.3)
        subprocess.run(["xdotool", "keyup", key], check=True)
        if menu:
            self.menu_keys.append((key, down, self.sound.position(), self.in_race))

    def press(self, key, seconds=20):
        """Presses a menu key and waits until the focused (yellow) entry has moved."""
        before = self.wait_for(f"a focused entry before {key}", lambda shot: shot.yellow() > 0, seconds)
        self.hold_frames(key, menu=True)
        try:
            self.wait_for(f"the focus to move on {key}", lambda shot: shot.focus() != before.focus(), 30)
        except Waited as waited:
            # Two entries in the focus colour (a hover where the pointer is not) hide the move; the key was
            # still taken, so the run goes on.
            self.check("the focused entry", False, f"{waited} ({len(before.yellow_rows())} rows in the focus "
                       "colour before)", before)

    def focus_row(self, name, row, most=16):
        """Presses Down until the entry in a row (fractions of the window: left, top, right, bottom) shows
        the focus colour: where the focus starts depends on the menu, not on the test."""
        for _ in range(most):
            if any(pixel == YELLOW for pixel in self.shot().region(*row)):
                return
            self.press("Down")
        self.check(f"the focus reaches {name}", False, f"not after {most} presses of Down", self.shot())

    def choose(self, what, test, seconds=30):
        """Enter on the focused entry, then waits for the screen it leads to."""
        self.hold_frames("Return", menu=True)
        return self.wait_for(what, test, seconds)

    @staticmethod
    def menu(shot):
        return shot.scene() < 30 and shot.yellow() > 0

    @staticmethod
    def race(shot):
        return shot.scene() >= 50 and shot.yellow() == 0

    def countdown(self, name):
        """The pictures from the race's first frame until the cars may go: each must show the player's car."""
        first = self.wait_for("race picture", self.race, 120)
        end = time.monotonic() + 3.5
        shots = [first]
        while time.monotonic() < end:
            shots.append(self.shot())
        self.save(first, name)
        if name == "countdown":
            self.picture_checks(shots[-1], "in the countdown")
        seen = [car_check(shot) for shot in shots if self.race(shot)]
        missing = [(i, what) for i, (passed, what) in enumerate(seen) if not passed]
        for i, _ in missing[:3]:
            self.save(shots[i], f"{name}-{i}-no-car")
        self.check(f"cars in the {name} pictures", not missing and len(seen) >= 2,
                   f"{len(seen) - len(missing)} of {len(seen)} pictures show the player's car" +
                   (f" (first miss: {missing[0][1]})" if missing else ""))
        return first

    def picture_checks(self, shot, when):
        passed, seen = mirror_check(shot)
        self.check(f"the rear mirror {when}", passed, seen, shot)
        for passed, seen in hud_checks(shot):
            self.check(f"the display's value box {when}", passed, seen, shot)

    def fps(self):
        try:
            with open(os.path.join(self.hud_dir, "fps")) as values:
                return [float(v) for v in values.read().split()]
        except (OSError, ValueError):
            return []

    def drive(self):
        """Some seconds of driving: the throttle held, a little steering; pictures checked on the way."""
        self.drive_start = self.sound.position()
        frames_before = len(self.fps())
        self.xdotool("keydown", "Up")
        time.sleep(4)
        shot = self.shot()
        self.xdotool("keyup", "Up")
        self.drive_end = self.sound.position()
        self.save(shot, "driving")
        self.picture_checks(shot, "while driving")
        values = self.fps()[frames_before:]
        if values:
            log(f"frames per second while driving: median {statistics.median(values):.1f}, lowest "
                f"{min(values):.1f} ({len(values)} samples of Mesa's HUD)")
        else:
            log("frames per second while driving: not measured (no Mesa HUD dump: not a Gallium driver?)")

    def pause(self):
        """Escape opens the pause menu; held a little longer on a slow machine until it does."""
        for attempt in range(3):
            self.hold_frames("Escape")
            try:
                return self.wait_for("pause menu", lambda shot: shot.yellow() > 0, 60)
            except Waited:
                if attempt == 2:
                    raise

    def resume(self):
        """Escape in the pause menu resumes the race: the menu goes and stays away."""
        self.hold_frames("Escape")
        try:
            self.wait_for("the race after Escape in the pause menu", lambda shot: shot.yellow() == 0, 60)
        except Waited as waited:
            self.check("Escape resumes the race", False, str(waited), self.shot())
            return
        end, reopened = time.monotonic() + 2.0, None
        while time.monotonic() < end and not reopened:
            shot = self.shot()
            if shot.yellow() > 0:
                reopened = shot
        self.check("Escape resumes the race", not reopened,
                   "the pause menu opened again after Escape" if reopened else "the race runs on", reopened)

    def tap_within_one_frame(self, key):
        """Taps a key for 50 ms while the game is stopped: press and release both fall between two of its
        reads of the keys, as in one very slow frame. The game goes on once the key is up."""
        os.kill(self.game.pid, signal.SIGSTOP)
        try:
            self.xdotool("keydown", key)
            time.sleep(0.05)
            subprocess.run(["xdotool", "keyup", key], check=True)
            time.sleep(0.2)
        finally:
            os.kill(self.game.pid, signal.SIGCONT)

    def pause_by_short_tap(self):
        """Escape tapped within one frame made slow on purpose opens the pause menu (a key pressed since
        the race's last read of the keys counts as down, even when it is up again); Escape resumes."""
        name = "a tap shorter than a frame opens the pause menu"
        self.tap_within_one_frame("Escape")
        try:
            self.save(self.wait_for("pause menu after the short tap", lambda shot: shot.yellow() > 0, 20),
                      "pause-short-tap")
            self.check(name, True, "the pause menu")
        except Waited as waited:
            self.check(name, False, str(waited), self.shot())
            return
        self.resume()

    def race_after_missions(self):
        """MODE set to MISSIONS and the set-up left with Escape: RACE opened again, Down from MODE reaches
        START below PLAYERS, one row a key. Begins and ends in the main menu; MODE stays on MISSIONS."""
        self.choose("race set-up", self.menu)
        time.sleep(1)
        for _ in range(2):  # WAY POINTS, left by the modes before, to MISSIONS
            self.hold_frames("Right", menu=True)
        self.hold_frames("Escape", menu=True)
        self.wait_for("main menu after Escape", self.main_menu, 30)
        self.choose("race set-up again", self.menu)
        time.sleep(1)
        for _ in range(8):
            self.press("Down")
        shot = self.shot()
        self.save(shot, "setup-after-missions")
        focused = any(pixel == YELLOW for pixel in shot.region(*SETUP_START))
        self.check("RACE after MISSIONS: eight Downs reach START", focused,
                   "START shows the focus" if focused else "START does not show the focus", shot)
        self.hold_frames("Escape", menu=True)
        self.wait_for("main menu after the set-up", self.main_menu, 30)

    def cameras(self):
        """F1 steps through the five cameras; in each, Space held looks back. Each picture must draw what
        its camera shows: the player's car or the road."""
        for i, camera in enumerate(CAMERAS):
            if i:
                self.hold_frames("F1")
                time.sleep(0.5)
            shot = self.shot()
            self.save(shot, "camera-" + camera.replace(" ", "-"))
            passed, seen = camera_check(shot, camera)
            self.check(f"the {camera} camera", passed, seen, shot)
            self.xdotool("keydown", "space")
            time.sleep(0.6)
            back = self.shot()
            self.xdotool("keyup", "space")
            passed, seen = camera_check(back, camera)
            self.check(f"looking back from the {camera} camera", passed and back.differs(shot),
                       seen if back.differs(shot) else "the picture did not change", back)
        self.hold_frames("F1")  # back to the first camera
        time.sleep(0.5)

    def night_race(self, day):
        """A second race, at night: the set-up's WEATHER one step right of day. Its first picture, from the
        same place on the grid as the day race's, must show the ground darker."""
        self.choose("race set-up", self.menu)
        time.sleep(1)
        for _ in range(6):  # WEATHER is the seventh row
            self.press("Down")
        self.hold_frames("Right", menu=True)
        time.sleep(0.3)
        for _ in range(2):
            self.press("Down")
        self.hold_frames("Return", menu=True)
        self.in_race = True
        night = self.wait_for("night race picture", self.race, 120)
        self.save(night, "night")
        lit, dark = ground_brightness(day), ground_brightness(night)
        self.check("the night's ground darker than the day's", dark <= 0.85 * lit,
                   f"mean brightness {dark:.0f} at night, {lit:.0f} by day ({dark / max(lit, 1):.2f})", night)
        self.pause()
        for _ in range(3):
            self.press("Down")
        self.choose("main menu after the night race", lambda shot: shot.scene() < 30)
        self.in_race = False

    def modes_started_and_left(self):
        """TRAINING, TEST DRIVE and WAY POINTS, each started from the set-up (MODE one step further each
        time: the set-up keeps it), driven a moment, paused and left with QUIT RACE (below FINISH in
        training and test drive, which have no end of their own). Begins and ends in the main menu."""
        for mode, steps, finish in (("TRAINING", 1, True), ("TEST DRIVE", 1, True), ("WAY POINTS", 2, False)):
            self.step(f"{mode}: started and left")
            self.choose("race set-up", self.menu)
            time.sleep(1)
            for _ in range(steps):
                self.hold_frames("Right", menu=True)
            for _ in range(8):  # START is below the PLAYERS row
                self.press("Down")
            self.hold_frames("Return", menu=True)
            self.in_race = True
            shot = self.wait_for(f"the {mode.lower()} race picture", self.race, 120)
            self.xdotool("keydown", "Up")
            time.sleep(1.5)
            # A car just placed blinks (hidden 0.2 s of every 0.5 s for its first 4 s) and these modes
            # release it after 1 s: one of the pictures of 0.6 s must show it.
            end, shots = time.monotonic() + 0.6, []
            while time.monotonic() < end or not shots:
                shots.append(self.shot())
            self.xdotool("keyup", "Up")
            seen = [car_check(shot) for shot in shots]
            best = max(range(len(shots)), key=lambda i: seen[i][0])
            self.save(shots[best], mode.lower().replace(" ", "-"))
            self.check(f"the car in {mode}", seen[best][0], f"{seen[best][1]} (best of {len(shots)} pictures)",
                       shots[best])
            if mode == "WAY POINTS":
                arrows = [arrow_check(shot) for shot in shots]
                most = max(range(len(shots)), key=lambda i: arrows[i][0])
                self.check("the way-point arrow", arrows[most][0],
                           f"{arrows[most][1]} (best of {len(shots)} pictures)", shots[most])
                self.arrow_to_the_side()
            self.pause()
            for _ in range(4 if finish else 3):
                self.press("Down")
            self.choose(f"main menu after {mode}", lambda shot: shot.scene() < 30)
            self.in_race = False
            time.sleep(0.5)

    def arrow_to_the_side(self):
        """The way-point run's car turned off the road: Up and Left held until the arrow lies across the
        picture (the next gate, ahead at the start, then lies beside the car), at most 30 s. Every picture
        on the way must show the arrow whole. The car then stops and F1 steps through the five cameras
        (and back to the first), each showing the arrow whole."""
        self.xdotool("keydown", "Up")
        self.xdotool("keydown", "Left")
        end, shots, broken, across = time.monotonic() + 30, 0, None, None
        while time.monotonic() < end and across is None:
            shot = self.shot()
            shots += 1
            cells, seen = arrow_shape(shot)
            if cells is None:
                broken = broken or (shot, seen)
            elif arrow_across(cells):
                across = shot, seen
        self.xdotool("keyup", "Left")
        self.xdotool("keyup", "Up")
        if across:
            self.save(across[0], "way-point-arrow-across")
        self.check("the way-point arrow with the gate to the side", across is not None,
                   f"across the picture: {across[1]}" if across else
                   f"none of {shots} pictures of 30 s of turning shows the arrow across the picture")
        self.check("the way-point arrow whole while turning", broken is None,
                   broken[1] if broken else f"one whole shape in all {shots} pictures",
                   broken[0] if broken else None)
        self.xdotool("keydown", "Down")
        time.sleep(1)
        self.xdotool("keyup", "Down")
        for i, camera in enumerate(CAMERAS):
            if i:
                self.hold_frames("F1")
                time.sleep(0.5)
            shot = self.shot()
            self.save(shot, "way-point-arrow-" + camera.replace(" ", "-"))
            cells, seen = arrow_shape(shot)
            self.check(f"the way-point arrow whole in the {camera} camera", cells is not None, seen, shot)
        self.hold_frames("F1")  # back to the first camera
        time.sleep(0.5)

    def watch_replay_twice(self):
        """TRAINING (MODE five steps left of MISSIONS, where the step before left it) driven a moment and
        ended with FINISH: the results highlight WATCH REPLAY; Enter plays the replay, Escape leaves it, and
        the results come back with the highlight still on WATCH REPLAY, so Enter watches again (the results
        and their unsaved replay stay). Escape again, then CONTINUE to the main menu."""
        self.choose("race set-up", self.menu)
        time.sleep(1)
        for _ in range(5):
            self.hold_frames("Left", menu=True)
        for _ in range(8):  # START is below the PLAYERS row
            self.press("Down")
        self.hold_frames("Return", menu=True)
        self.in_race = True
        self.wait_for("the training race picture", self.race, 120)
        self.xdotool("keydown", "Up")
        time.sleep(2)
        self.xdotool("keyup", "Up")
        self.pause()
        for _ in range(2):  # RESUME, RESTART, FINISH
            self.press("Down")

        def results(shot):
            return any(pixel == YELLOW for pixel in shot.region(*RESULTS_TITLE))

        def on_replay(shot):
            return results(shot) and any(pixel == YELLOW for pixel in shot.region(*RESULTS_REPLAY))

        try:
            shot = self.choose("the results with WATCH REPLAY highlighted", on_replay, 60)
            self.save(shot, "results")
            for watch in ("first", "second"):
                self.hold_frames("Return", menu=True)
                replay = self.wait_for(f"the {watch} replay", lambda shot: not results(shot), 60)
                time.sleep(1.5)
                if watch == "second":
                    self.save(replay, "replay-again")
                self.hold_frames("Escape")
                shot = self.wait_for(f"the results after the {watch} replay", results, 60)
                time.sleep(0.5)
                shot = self.shot()
                self.check(f"WATCH REPLAY keeps the highlight after the {watch} replay", on_replay(shot),
                           "highlighted" if on_replay(shot) else "the highlight moved elsewhere", shot)
                if not on_replay(shot):
                    break
            self.focus_row("CONTINUE", (70 / 640, 395 / 480, 310 / 640, 423 / 480))
            self.choose("main menu after the results", lambda shot: shot.scene() < 30)
        except Waited as waited:
            self.check("the results and their replay", False, str(waited), self.shot())
            self.abort(str(waited))
        self.in_race = False
        time.sleep(0.5)

    def sound_checks(self):
        self.sound.load()
        log(f"{self.sound.frames / RATE:.1f} s of sound written")
        # A click: a 10-ms window at least three times as loud as the 200 ms before it (whatever else plays),
        # or whose sample-to-sample steps are four times theirs (a click landing on a note of the music),
        # between its key's press and 1.5 s after its release; each click answers one key, in order.
        width = RATE // 100
        levels = self.sound.windows(0, self.sound.frames, width)
        edges = self.sound.edges(0, self.sound.frames, width)
        onsets, before, last = [], 20, -2
        for i in range(before, len(levels)):
            if (levels[i] >= max(0.01, 3 * statistics.median(levels[i - before:i])) or
                    edges[i] >= max(0.006, 4 * statistics.median(edges[i - before:i]))):
                if last < i - 1:
                    onsets.append(i)
                last = i
        quiet, paused, next_onset = [], [], 0
        for key, at, released, in_race in self.menu_keys:
            first = at // width
            while next_onset < len(onsets) and onsets[next_onset] < first:
                next_onset += 1
            if next_onset < len(onsets) and onsets[next_onset] <= released // width + 150:
                next_onset += 1
            else:
                (paused if in_race else quiet).append(f"{key} at {at / RATE:.2f} s")
        front = [k for k in self.menu_keys if not k[3]]
        self.check("menu clicks", not quiet, f"{len(front) - len(quiet)} of {len(front)} keys of the menus are "
                   "followed by a click in the sound" + (f"; none after {', '.join(quiet)}" if quiet else ""))
        # Over the race the engine's sound may hide a click from this measure: reported, not checked.
        log(f"keys of the pause menu followed by a click: {len(self.menu_keys) - len(front) - len(paused)} of "
            f"{len(self.menu_keys) - len(front)}" + (f"; none after {', '.join(paused)}" if paused else ""))
        windows = self.sound.windows(self.drive_start + RATE // 2, self.drive_end, RATE // 20)
        silent = sum(1 for level in windows if level < 0.002)
        self.check("engine sound while driving", len(windows) >= 20 and silent <= len(windows) // 20,
                   f"{len(windows) - silent} of {len(windows)} windows of 50 ms hold sound, median RMS "
                   f"{statistics.median(windows) if windows else 0.0:.4f}")
        runs = self.sound.clipping_runs()
        self.check("no clipping", runs == 0, f"{runs} runs of 4 samples at full scale")

    def listen_to_menu(self):
        """The main menu as it starts, no key pressed: its music (the first song and the next one's start)."""
        start = self.sound.position()
        time.sleep(MENU_LISTEN)
        self.menu_listened = (start, self.sound.position())

    def music_volume_down(self):
        """OPTIONS: MUSIC turned down from the demo's 60 to 20; the sound before and after is measured."""
        self.focus_row("MUSIC", OPTIONS_MUSIC)
        time.sleep(1.2)
        before = self.sound.position()
        for _ in range(4):
            self.hold_frames("Left", menu=True)
        after = self.sound.position()
        time.sleep(1.5)
        self.music_turned = (before, after)

    def force_song(self):
        """MUSIC: the second song chosen, then PLAY twice, 2.5 s apart: the chosen song is heard after each.
        Begins in the main menu on OPTIONS, ends there on MUSIC."""
        for _ in range(2):  # MUSIC is below OPTIONS, where the options left the highlight, and CONTROLS
            self.press("Down")
        self.choose("music menu", self.menu)
        time.sleep(0.5)
        self.focus_row("the second song", MUSIC_SONG2)
        self.hold_frames("Return", menu=True, most=1.0)
        self.focus_row("PLAY", MUSIC_PLAY)
        self.forced_at = []
        for _ in range(2):
            pressed = self.sound.position()
            self.hold_frames("Return", menu=True, most=1.0)
            self.forced_at.append((pressed, self.sound.position()))
            time.sleep(2.5)
        self.focus_row("BACK", MUSIC_BACK)
        self.highlight_back("MUSIC", MAIN_MUSIC)

    def highlight_back(self, name, row):
        """Enter on BACK: the main menu shows again with the highlight on the entry it was left through."""
        shot = self.choose("main menu", self.menu)
        back = any(pixel == YELLOW for pixel in shot.region(*row))
        self.check(f"the main menu's highlight back on {name}", back,
                   f"on {name}" if back else "on another entry", shot)

    def put_own_song(self):
        """The player's own song, a tone made by the game's tool, put into MyMusic while the game is not
        running: the next start must read it into the play list."""
        tool = os.path.join(os.path.dirname(self.program), "tools", "dravo-tool")  # the build's layout
        if not os.path.exists(tool):
            self.abort(f"the own song cannot be made: no {tool}")
        os.makedirs(os.path.join(self.folder, os.path.dirname(OWN_SONG)), exist_ok=True)
        made = subprocess.run([tool, "audio", "make", "OwnTone.ogg", "--seconds", str(OWN_SONG_SECONDS),
                               "--tone", str(OWN_SONG_HZ)], cwd=self.folder, capture_output=True, text=True)
        if made.returncode != 0:
            self.abort(f"the own song could not be made: {made.stderr.strip()}")
        os.replace(os.path.join(self.folder, "OwnTone.ogg"), os.path.join(self.folder, OWN_SONG))

    def own_song_heard(self):
        """The main menu after the new start, listened to until the own song plays in its music: 50-ms
        windows where the tone's pitch holds most of the sound, for most of the song's length in a row."""
        start, width = self.sound.position(), RATE // 20
        end = time.monotonic() + OWN_SONG_WAIT
        shares, run, best = [], 0, 0
        while time.monotonic() < end and best < 0.75 * OWN_SONG_SECONDS * 20:
            time.sleep(1.0)
            upto = self.sound.position()
            with open(self.sound.path, "rb") as data:
                data.seek((start + len(shares) * width) * 4 * CHANNELS)
                raw = data.read((upto - start - len(shares) * width) // width * width * 4 * CHANNELS)
            samples = array.array("f")
            samples.frombytes(raw)
            if sys.byteorder != "little":
                samples.byteswap()
            for at in range(0, len(samples), width * CHANNELS):
                shares.append(tone_share(samples[at:at + width * CHANNELS], OWN_SONG_HZ))
                run = run + 1 if shares[-1] >= 0.5 else 0
                best = max(best, run)
        heard = best >= 0.75 * OWN_SONG_SECONDS * 20
        first = next((i for i in range(len(shares)) if shares[i] >= 0.5), None)
        self.check("the own song put into MyMusic is heard in the menu's music", heard,
                   f"its {OWN_SONG_HZ} Hz tone held the sound for {best / 20:.2f} s in a row" +
                   (f", from {first / 20:.1f} s after the main menu showed" if first is not None else "") +
                   f" ({len(shares) / 20:.0f} s listened)")

    def listen_to_pause(self):
        """The pause menu for a second: the race's sound options are muted, the music with them."""
        start = self.sound.position()
        time.sleep(1.0)
        self.pause_listened = (start, self.sound.position())

    def music_checks(self):
        if not hasattr(self.sound, "samples"):
            self.sound.load()
        start, end = self.menu_listened
        seconds = self.sound.windows(start + RATE, end, RATE)
        heard = sum(1 for level in seconds if level >= 0.005)
        self.check("music in the main menu", seconds and heard >= 0.8 * len(seconds),
                   f"{heard} of {len(seconds)} one-second windows hold sound, RMS "
                   f"{' '.join(f'{level:.3f}' for level in seconds)}")
        songs = {os.path.basename(path): song_envelope(os.path.join(self.folder, path))
                 for path in DEMO_SONGS}
        found = song_heard(smoothed(self.sound.windows(0, end, RATE // 100)), songs)
        if found:
            name, lag, r, following, r_next = found
            length = (len(songs[name]) + 4) / 100
            seen = (f"{name} heard whole from {lag / 100:.2f} s for {length:.2f} s (r {r:.2f}), then "
                    f"{following} (r {r_next:.2f})")
            self.check("the demo song and its length", r >= 0.9 and r_next >= 0.9, seen)
        else:
            self.check("the demo song and its length", False, "no demo song heard whole in the main menu")
        # The forced song: a bar of the chosen song from each PLAY's press until 1.5 s after its release,
        # the same song both times. Its first notes lie under the click of PLAY, and its bars repeat: this
        # finds the song heard, not the moment it started.
        starts = []
        for pressed, released in self.forced_at:
            last = (released - pressed) // (RATE // 100) + 150
            envelope = smoothed(self.sound.windows(pressed, released + 5 * RATE // 2, RATE // 100))
            starts.append(max((correlation(envelope, song[:100], lag), name, lag / 100)
                              for name, song in songs.items() for lag in range(last + 1)))
        same = len({name for _, name, _ in starts}) == 1
        self.check("the song chosen in the music menu is heard at each PLAY",
                   same and all(r >= 0.9 for r, _, _ in starts),
                   "; ".join(f"{name} heard {delay:.2f} s after PLAY (r {r:.2f})"
                             for r, name, delay in starts))
        # The volume: 20 of 100 against 60, 10^(-7.2 / 20) = 0.44 of the level before; both medians of 50-ms
        # windows (the keys' clicks are short).
        before, after = self.music_turned
        loud = statistics.median(self.sound.windows(before - 3 * RATE // 2, before, RATE // 20) or [0.0])
        soft = statistics.median(
            self.sound.windows(after + RATE // 5, after + 7 * RATE // 5, RATE // 20) or [0.0])
        self.check("the music volume turned down is heard at once",
                   loud > 0.005 and 0.002 < soft < 0.65 * loud,
                   f"median RMS {loud:.4f} before, {soft:.4f} after")
        start, end = self.pause_listened
        paused = statistics.median(self.sound.windows(start, end, RATE // 20) or [1.0])
        self.check("the music muted in the pause menu", paused < 0.002, f"median RMS {paused:.4f}")

    @staticmethod
    def main_menu(shot):
        """The main menu: a menu with its blue band under the title."""
        band = list(shot.region(*MAIN_BAND))
        return PlayTest.menu(shot) and sum(1 for r, g, b in band if b > 120 and r < 60) > len(band) // 2

    def quit_from_main(self, downs=5):
        """QUIT from the main menu (five rows below RACE, fewer below the entry the focus came back on); the
        game must exit with 0."""
        for _ in range(downs):
            self.press("Down")
        self.hold_frames("Return")  # QUIT ends the game at once: no click to be heard
        try:
            status = self.game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.abort("the game did not quit")
        self.log.close()
        if status != 0:
            self.abort(f"the game exited with {status}")

    def restart(self):
        """The game started again in the same folder, as a player does the next day."""
        self.log = open(os.path.join(self.folder, "game-again.log"), "wb")
        subprocess.run(["xdotool", "mousemove", *POINTER_AT_REST], check=True)
        self.game = subprocess.Popen([self.program], cwd=self.folder, env=self.env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "Dravosprint"], capture_output=True, text=True).stdout.split()
        if not found:
            self.abort("the window did not open again")
        self.window = found[0]

    def kept_options(self, mirror_on):
        """After a new start OPTIONS shows the mirror as it was set; Escape leaves OPTIONS."""
        self.restart()
        self.wait_for("main menu after the new start", self.main_menu, 60)
        self.step("the own song in the main menu's music")
        self.own_song_heard()
        self.press("Down")
        self.choose("options", lambda shot: self.menu(shot) and not self.main_menu(shot))
        time.sleep(0.5)
        self.focus_row("MIRROR", OPTIONS_MIRROR)
        shown = list(self.shot().region(*OPTIONS_MIRROR_VALUE))
        self.check("the mirror kept on after a new start", shown == mirror_on,
                   "the mirror's value as set before" if shown == mirror_on else "another value", self.shot())
        self.step("Escape leaves OPTIONS")
        self.hold_frames("Escape", menu=True)
        try:
            self.save(self.wait_for("main menu after Escape", self.main_menu, 10), "escape-options")
            self.check("Escape leaves OPTIONS", True, "the main menu")
        except Waited as waited:
            self.check("Escape leaves OPTIONS", False, str(waited), self.shot())
        self.quit_from_main(4)  # from OPTIONS, where leaving it put the highlight

    def step(self, name):
        log(f"{name} ({time.monotonic() - self.started:.1f} s)")

    def run(self):
        self.step("main menu")
        self.save(self.wait_for("main menu", self.menu, 60), "menu")
        self.step("main menu: its music")
        self.listen_to_menu()
        self.press("Down")
        self.step("OPTIONS: the music volume down, the mirror on")
        self.choose("options", self.menu)
        time.sleep(0.5)
        self.music_volume_down()
        self.focus_row("MIRROR", OPTIONS_MIRROR)
        before = self.shot()
        self.hold_frames("Right", menu=True)
        value = OPTIONS_MIRROR_VALUE
        mirror_on = None
        try:
            changed = self.wait_for("the mirror's value to change",
                                    lambda shot: list(shot.region(*value)) != list(before.region(*value)), 10)
            mirror_on = list(changed.region(*value))
        except Waited as waited:
            self.check("the options", False, str(waited), before)
        self.focus_row("BACK", OPTIONS_BACK)
        self.highlight_back("OPTIONS", MAIN_OPTIONS)
        self.step("MUSIC: the second song forced")
        self.force_song()
        self.step("RACE: the set-up, START")
        for _ in range(3):  # RACE is above MUSIC, where the music left the highlight
            self.press("Up")
        self.choose("race set-up", self.menu)
        time.sleep(1)
        for _ in range(8):  # START is below the PLAYERS row
            self.press("Down")
        self.hold_frames("Return", menu=True)
        self.in_race = True
        self.step("the countdown")
        day = self.countdown("countdown")
        self.step("driving")
        self.drive()
        self.step("cameras: F1 and look back")
        self.cameras()
        self.step("pause, resume")
        self.save(self.pause(), "pause")
        self.listen_to_pause()
        self.resume()
        self.step("a tap shorter than a frame")
        self.pause_by_short_tap()
        self.step("RESTART")
        self.pause()
        self.press("Down")
        self.hold_frames("Return")
        self.countdown("restart")
        self.step("QUIT RACE, QUIT")
        self.pause()
        for _ in range(3):
            self.press("Down")
        self.choose("main menu after the race", lambda shot: shot.scene() < 30)
        self.in_race = False
        self.step("a night race")
        self.night_race(day)
        self.modes_started_and_left()
        self.step("RACE again after MISSIONS")
        self.race_after_missions()
        self.step("TRAINING finished: WATCH REPLAY, Escape, and Enter watches again")
        self.watch_replay_twice()
        self.quit_from_main()
        self.step("the sound")
        self.sound_checks()
        self.step("the music")
        self.music_checks()
        self.step("OPTIONS kept and an own song heard: the game started again")
        self.put_own_song()
        self.kept_options(mirror_on)
        log(f"done in {time.monotonic() - self.started:.1f} s")
        if self.failures:
            for failure in self.failures:
                log(f"FAILED: {failure}")
            sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2)
    play = PlayTest(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
    try:
        play.run()
    except Waited as waited:
        play.abort(str(waited))
