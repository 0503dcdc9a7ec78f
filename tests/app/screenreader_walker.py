#!/usr/bin/python3
"""A screen reader's view of one application over AT-SPI.

Listens to the events a screen reader listens to (focus, state, children, window) and, for
each event, reads the object it is about: its name, role, states, parent and children. In
between it walks the application's whole tree again and again without any cache, as a
reader that reviews the screen does. Every object may vanish while it is read: such errors
are expected and counted, never fatal.

Usage: screenreader_walker.py APP_NAME PROGRESS_FILE
  Walks until it is terminated. After each complete walk it writes the number of walks done
  so far to PROGRESS_FILE (so the application under test can wait for one).

  It also acts as a user of a screen reader does: when PROGRESS_FILE.ask holds a line
  "DESCRIPTION<tab>ACTION", it finds the object whose description is DESCRIPTION, runs its
  action named ACTION through AT-SPI and writes "DESCRIPTION<tab>RESULT" to PROGRESS_FILE.done
  (RESULT: "done", "no such action" or "not found").
"""
import os
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP_NAME = sys.argv[1]
PROGRESS = sys.argv[2]
MAX_NODES = 4000

walks = 0
errors = 0


def read(node):
    """Reads what a screen reader announces; returns the children."""
    node.get_name()
    node.get_role_name()
    node.get_state_set()
    node.get_description()
    node.get_parent()
    node.get_index_in_parent()
    node.get_attributes()
    for relation in node.get_relation_set():
        for i in range(relation.get_n_targets()):
            relation.get_target(i)
    component = node.get_component_iface()
    if component is not None:
        component.get_extents(Atspi.CoordType.SCREEN)
    text = node.get_text_iface()
    if text is not None:
        text.get_text(0, -1)
    action = node.get_action_iface()
    if action is not None:
        for i in range(action.get_n_actions()):
            action.get_action_name(i)
    table = node.get_table_iface()
    if table is not None:
        table.get_n_rows()
        table.get_n_columns()
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == APP_NAME:
                return app
        except GLib.Error:
            continue
    return None


def find_described(app, description):
    """The first object of the application's tree with this description, or None."""
    pending = [app]
    seen = 0
    while pending and seen < MAX_NODES:
        node = pending.pop(0)
        seen += 1
        if node is None:
            continue
        try:
            if node.get_description() == description:
                return node
            pending.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
        except GLib.Error:
            continue
    return None


def act_when_asked():
    """Runs the action the application under test asked for, if it asked."""
    ask = PROGRESS + ".ask"
    if not os.path.exists(ask):
        return
    with open(ask) as f:
        description, _, action_name = f.read().rstrip("\n").partition("\t")
    os.remove(ask)
    result = "not found"
    app = find_app()
    node = find_described(app, description) if app is not None else None
    if node is not None:
        result = "no such action"
        action = node.get_action_iface()
        for i in range(action.get_n_actions() if action is not None else 0):
            if action.get_action_name(i).lower() == action_name.lower():
                action.do_action(i)
                result = "done"
                break
    tmp = PROGRESS + ".done.tmp"
    with open(tmp, "w") as f:
        f.write("%s\t%s\n" % (description, result))
    os.replace(tmp, PROGRESS + ".done")


def walk():
    global errors
    try:
        act_when_asked()
    except GLib.Error:
        errors += 1
    try:
        walk_once()
    except GLib.Error:
        errors += 1
    return True


def walk_once():
    global walks, errors
    started = time.monotonic()
    app = find_app()
    if app is not None:
        app.set_cache_mask(Atspi.Cache.NONE)
        pending = [app]
        seen = 0
        while pending and seen < MAX_NODES:
            node = pending.pop()
            seen += 1
            if node is None:
                continue
            try:
                pending.extend(read(node))
            except GLib.Error:
                errors += 1
        walks += 1
        if os.environ.get("BRACKENLOFT_READER_VERBOSE"):
            print("walker: walk %d read %d objects in %.1f s" % (walks, seen, time.monotonic() - started), flush=True)
        tmp = PROGRESS + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % walks)
        os.replace(tmp, PROGRESS)


def on_event(event):
    global errors
    try:
        source = event.source
        if source is None:
            return
        app = source.get_application()
        if app is None or app.get_name() != APP_NAME:
            return
        for child in read(source):
            if child is not None:
                read(child)
    except GLib.Error:
        errors += 1


def main():
    listener = Atspi.EventListener.new(on_event)
    for kind in ("focus:", "object:state-changed", "object:children-changed", "object:property-change",
                 "window:activate", "window:deactivate", "object:text-changed"):
        listener.register(kind)
    loop = GLib.MainLoop()
    parent = os.getppid()

    def stop(*_):
        loop.quit()
        return GLib.SOURCE_REMOVE

    def parent_alive():
        if os.getppid() != parent:
            loop.quit()
        return GLib.SOURCE_CONTINUE

    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGINT, stop)
    GLib.timeout_add(20, walk)
    # The reader leaves with the script that started it, whatever ended that.
    GLib.timeout_add(200, parent_alive)
    loop.run()
    print("walker: %d walks, %d objects gone while read" % (walks, errors))


if __name__ == "__main__":
    main()
