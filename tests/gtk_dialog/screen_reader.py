#!/usr/bin/python3
# What a screen reader sees of the settings dialog: every text field has a
# name, and "Global Speed" can be set and saved by pressing OK.
#   screen_reader.py NEW_GLOBAL_SPEED
import sys
import time

import pyatspi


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


def main():
    app = find_application("lumivortex-settings")
    if app is None:
        print("the dialog never reached the accessibility bus")
        return 1
    # The window's widgets reach the bus a moment after the application does.
    deadline = time.monotonic() + 10
    while True:
        everything = list(nodes(app))
        fields = [n for n in everything if n.getRoleName() == "text"]
        if len(fields) >= 8 or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    unnamed = [n for n in fields if not n.name]
    for n in fields:
        print("text field:", repr(n.name))
    lists = sorted(n.name for n in everything if n.getRoleName() == "combo box")
    print("lists:", lists)
    if len(fields) < 8 or unnamed:
        print(f"{len(fields)} text fields, {len(unnamed)} without a name")
        return 1
    if lists != ["Colour depth", "Resolution"]:
        return 1
    speed = [n for n in fields if n.name == "Global Speed"]
    ok = [n for n in everything if n.getRoleName() == "push button" and n.name == "OK"]
    if len(speed) != 1 or len(ok) != 1:
        print("no single Global Speed field or OK button")
        return 1
    speed[0].queryEditableText().setTextContents(sys.argv[1])
    ok[0].queryAction().doAction(0)
    return 0


sys.exit(main())
