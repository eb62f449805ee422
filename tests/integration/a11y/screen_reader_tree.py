#!/usr/bin/python3
"""The real composer read over the accessibility bus, as a screen reader (Orca) reads it.

Runs on the private session bus that run-isolated gives it: starts the AT-SPI bus on that bus
(at-spi-bus-launcher, which brings at-spi2-registryd), a virtual X server and the real tolvane,
then reads the composer's tree with pyatspi: roles, names, checked states, plain descriptions and
the toast's announcement. Everything it starts it stops by PID.

usage: screen_reader_tree.py TOLVANE
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Long enough for a slow machine to start the program; polls end as soon as the thing is there.
DEADLINE_S = 60


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(0)


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def wait_for(what, probe):
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


class Processes:
    """What the test started, stopped by PID (with the process group each leads)."""

    def __init__(self):
        self.started = []

    def start(self, command, **kwargs):
        process = subprocess.Popen(command, start_new_session=True, **kwargs)
        self.started.append(process)
        return process

    def stop(self):
        for process in reversed(self.started):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()


def start_x_server(processes, work):
    read_end, write_end = os.pipe()
    processes.start(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return f":{number}"


def tree(node):
    """Every node under node, depth first, in the order a reader meets them."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from tree(child)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    app_path = sys.argv[1]
    for program, package in ((LAUNCHER, "at-spi2-core"), ("Xvfb", "xvfb")):
        if not shutil.which(program):
            skip(f"{program} is missing (package {package}; scripts/bootstrap-test installs it)")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        skip("no private session bus (run through run-isolated --session-bus)")
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        import pyatspi
        from gi.repository import GLib
    except (ImportError, ValueError) as error:
        skip(f"pyatspi cannot be loaded ({error}; package python3-pyatspi)")

    work = tempfile.mkdtemp(prefix="tolvane-a11y.")
    processes = Processes()
    try:
        processes.start([LAUNCHER, "--launch-immediately"],
                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "bus.log"), "w"))
        display = start_x_server(processes, work)
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=display,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/tolvane-test-no-bus")
        environment.pop("WAYLAND_DISPLAY", None)
        app = processes.start([app_path], env=environment)

        desktop = pyatspi.Registry.getDesktop(0)

        def composer_window():
            if app.poll() is not None:
                fail(f"tolvane ended with status {app.returncode}")
            for application in desktop:
                if application is None or application.get_process_id() != app.pid:
                    continue
                for window in application:
                    # The composer is up once its editor is in the tree.
                    if window is not None and any(n.getRole() == pyatspi.ROLE_TEXT for n in tree(window)):
                        return window
            return None

        window = wait_for("the composer window on the accessibility bus", composer_window)
        nodes = list(tree(window))

        def named(name, role=None):
            found = [n for n in nodes if n.name == name and (role is None or n.getRole() == role)]
            if not found:
                shown = sorted({f"{n.getRoleName()}:{n.name}" for n in nodes if n.name})
                fail(f"nothing named {name!r} (role {role}); the tree has {shown}")
            return found[0]

        def states(node):
            return node.getState()

        # The editor, named by its hint.
        editor = next((n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT and
                       states(n).contains(pyatspi.STATE_EDITABLE)), None)
        if editor is None or not editor.name.startswith("记录此刻的生活感悟"):
            fail(f"the editor is not named by its hint: {editor.name if editor else None!r}")

        # The mode switch: a named group of two choices, the chosen one checked.
        group = named("显示的版本")
        choices = [group.getChildAtIndex(i) for i in range(group.childCount)]
        if [c.getRole() for c in choices] != [pyatspi.ROLE_RADIO_BUTTON] * 2:
            fail(f"the mode switch is not two radio buttons: {[c.getRoleName() for c in choices]}")
        if [c.name for c in choices] != ["原文", "AI 润色"]:
            fail(f"the choices are named {[c.name for c in choices]}")
        if [states(c).contains(pyatspi.STATE_CHECKED) for c in choices] != [True, False]:
            fail("the original text is not the checked choice")

        # "Show on Card" and the window pin are toggles with their state.
        for name in ("名片精选", "窗口置顶"):
            toggle = named(name)
            if toggle.getRole() not in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON) or states(
                    toggle).contains(pyatspi.STATE_CHECKED):
                fail(f"{name!r} is not an unchecked toggle ({toggle.getRoleName()})")
        card = named("名片精选")
        card.queryAction().doAction(0)
        wait_for("名片精选 to read as checked", lambda: states(card).contains(pyatspi.STATE_CHECKED))

        # Descriptions are plain text: a tooltip's markup is not read out.
        markup = re.compile(r"<\s*/?\s*[a-zA-Z][^>]*>")
        for node in nodes:
            if markup.search(node.description or ""):
                fail(f"{node.getRoleName()} {node.name!r} has markup in its description: {node.description!r}")
        # The device capsule comes first; with no phone found it says why, in words.
        capsule = next(n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        if not capsule.description:
            fail(f"the device capsule {capsule.name!r} has no description")

        def first_event(kind, trigger, pick):
            """Runs trigger, then the event loop until pick(event) gives something, as Orca waits."""
            found = []

            def on_event(event):
                if event.source is not None:
                    # Read afresh, as a screen reader does when it speaks it.
                    event.source.clear_cache()
                    value = pick(event)
                    if value is not None:
                        found.append(value)
                        pyatspi.Registry.stop()

            def run_trigger():
                trigger()
                return False

            def give_up():
                pyatspi.Registry.stop()
                return False

            pyatspi.Registry.registerEventListener(on_event, kind)
            GLib.idle_add(run_trigger)
            deadline = GLib.timeout_add_seconds(DEADLINE_S, give_up)
            pyatspi.Registry.start()
            pyatspi.Registry.deregisterEventListener(on_event, kind)
            if found:
                GLib.source_remove(deadline)
            return found[0] if found else None

        # A toast is announced as it shows: Orca reads a notification when it becomes showing.
        def clear_draft():
            editor.queryEditableText().insertText(0, "海边的风", len("海边的风".encode()))
            clear = named("清空当前草稿")
            wait_for("the clear button to be enabled", lambda: states(clear).contains(pyatspi.STATE_ENABLED))
            clear.queryAction().doAction(0)

        announced = first_event(
            "object:state-changed:showing", clear_draft,
            lambda e: e.source.name if e.detail1 and e.source.getRole() == pyatspi.ROLE_NOTIFICATION else None)
        if announced != "已清空当前草稿":
            fail(f"the toast was not announced as a notification: {announced!r}")

        # The code entry, which a popover holds: a popup is met through the focus, as Orca meets it.
        # Its field is named, and its four boxes follow it, named in order.
        field = first_event(
            "object:state-changed:focused", lambda: named("设置 4 位配对码").queryAction().doAction(0),
            lambda e: e.source if e.detail1 and e.source.name == "配对码" else None)
        if field is None:
            fail("the code field never took the focus under the name 配对码")
        entry = field.parent
        boxes = [entry.getChildAtIndex(i).name for i in range(entry.childCount)][-4:]
        expected = [f"第 {i} 位数字（共 4 位）" for i in range(1, 5)]
        if boxes != expected:
            fail(f"the code boxes are named {boxes}")
        # A typed digit is read in its box.
        field.queryEditableText().insertText(0, "7", 1)
        first_box = entry.getChildAtIndex(entry.childCount - 4)

        def first_box_reads():
            first_box.clear_cache()
            return first_box.description == "7"

        wait_for("the first box to read the typed digit", first_box_reads)
        print("PASS: roles, names, states, descriptions and the toast read as a screen reader reads them")
    finally:
        processes.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
