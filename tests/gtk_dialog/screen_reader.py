#!/usr/bin/python3
# What a screen reader sees of the settings dialog.
#   screen_reader.py speed NEW_GLOBAL_SPEED
#     every text field has a name, and "Global Speed" can be set and saved
#     by pressing OK;
#   screen_reader.py layout SCREEN_WIDTH SCREEN_HEIGHT
#     the buttons' order, a description (the tooltip) on every control whose
#     label does not say enough, and a larger window giving a larger preview
#     of the screen's shape while the controls keep their size; then Cancel.
import subprocess
import sys
import time

import pyatspi

SETTINGS_TITLE = "Lumivortex settings dialog"
# The buttons' row from left to right, as GTK users expect it.
BUTTON_ROW = ["Test", "About", "Restore Defaults", "Cancel", "OK"]
# Controls whose label says all there is to say.
SELF_EXPLANATORY = {"No Image (just show the plasma)", "About", "Restore Defaults", "Cancel"}
CONTROL_ROLES = {"push button", "check box", "radio button", "text", "combo box"}
# The window is made this much larger, in pixels across and down.
GROWTH = (400, 300)


def find_application(name, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


# The window's widgets reach the bus a moment after the application does.
def everything_shown(app):
    deadline = time.monotonic() + 10
    while True:
        everything = list(nodes(app))
        fields = [n for n in everything if n.getRoleName() == "text"]
        if len(fields) >= 8 or time.monotonic() > deadline:
            return everything
        time.sleep(0.2)


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def single(everything, role, name):
    found = [n for n in everything if n.getRoleName() == role and n.name == name]
    if len(found) != 1:
        raise LookupError(f"{len(found)} {role}s named {name!r}")
    return found[0]


def press(everything, name):
    single(everything, "push button", name).queryAction().doAction(0)


def edit_and_save(everything, speed):
    fields = [n for n in everything if n.getRoleName() == "text"]
    unnamed = [n for n in fields if not n.name]
    for n in fields:
        print("text field:", repr(n.name))
    lists = sorted(n.name for n in everything if n.getRoleName() == "combo box")
    print("lists:", lists)
    if len(fields) < 8 or unnamed:
        print(f"{len(fields)} text fields, {len(unnamed)} without a name")
        return 1
    if lists != ["Colour depth", "Frame rate", "Resolution"]:
        return 1
    single(everything, "text", "Global Speed").queryEditableText().setTextContents(speed)
    press(everything, "OK")
    return 0


def buttons_in_order(everything):
    row = [single(everything, "push button", name) for name in BUTTON_ROW]
    seen = [b.name for b in sorted(row, key=lambda b: extents(b)[0])]
    tops = {extents(b)[1] for b in row}
    if seen != BUTTON_ROW or len(tops) != 1:
        print("buttons from left to right:", seen, "at the heights", sorted(tops))
        return False
    return True


# One short sentence, not the label again.
def missing_descriptions(everything):
    faults = []
    for n in everything:
        if n.getRoleName() not in CONTROL_ROLES or n.name in SELF_EXPLANATORY:
            continue
        d = n.description
        if not d or d == n.name or not d.endswith(".") or ". " in d or len(d) > 110:
            faults.append(f"{n.getRoleName()} {n.name!r}: {d!r}")
    return faults


def settings_window_id():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{SETTINGS_TITLE}$"],
                         capture_output=True, text=True).stdout.split()
    return out[0] if len(out) == 1 else None


def sizes(everything):
    controls = [n for n in everything if n.getRoleName() in CONTROL_ROLES]
    return {(n.getRoleName(), n.name, i): extents(n)[2:] for i, n in enumerate(controls)}


def resized_preview(everything, screen_width, screen_height):
    preview = single(everything, "drawing area", "Preview")
    dialog = single(everything, "dialog", SETTINGS_TITLE)
    before, window_before, controls_before = extents(preview), extents(dialog), sizes(everything)
    window = settings_window_id()
    if window is None:
        print("no single settings window on the X server")
        return False
    width, height = window_before[2] + GROWTH[0], window_before[3] + GROWTH[1]
    subprocess.run(["xdotool", "windowsize", "--sync", window, str(width), str(height)], check=True)
    deadline = time.monotonic() + 10
    while extents(preview) == before and time.monotonic() < deadline:
        time.sleep(0.05)
    after, window_after = extents(preview), extents(dialog)
    print("window", window_before[2:], "->", window_after[2:], "preview", before[2:], "->", after[2:])
    good = True
    if after[2] <= before[2] or after[3] <= before[3]:
        print("the preview did not grow")
        good = False
    # Each side rounded to whole pixels.
    for w, h in (before[2:], after[2:]):
        if abs(w * screen_height - h * screen_width) > max(screen_width, screen_height):
            print(f"a {w} x {h} preview is not of the screen's shape {screen_width} x {screen_height}")
            good = False
    changed = [k for k, v in sizes(everything).items() if controls_before.get(k) != v]
    if changed:
        print("controls that changed size:", changed)
        good = False
    ok = single(everything, "push button", "OK")
    x, _, w, _ = extents(ok)
    if window_after[0] + window_after[2] - (x + w) > 20:
        print("OK is not at the window's right edge", extents(ok), window_after)
        good = False
    return good


def check_layout(everything, screen_width, screen_height):
    good = buttons_in_order(everything)
    faults = missing_descriptions(everything)
    for fault in faults:
        print("no fitting description:", fault)
    good = resized_preview(everything, screen_width, screen_height) and not faults and good
    good = buttons_in_order(everything) and good
    press(everything, "Cancel")
    return 0 if good else 1


def main():
    app = find_application("lumivortex-settings")
    if app is None:
        print("the dialog never reached the accessibility bus")
        return 1
    everything = everything_shown(app)
    try:
        if sys.argv[1] == "speed":
            return edit_and_save(everything, sys.argv[2])
        return check_layout(everything, int(sys.argv[2]), int(sys.argv[3]))
    except LookupError as e:
        print(e)
        return 1


sys.exit(main())
