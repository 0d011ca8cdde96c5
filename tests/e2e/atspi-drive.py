"""Drives the running program over AT-SPI, as a screen reader or a test
robot does, and checks what it is told.

    atspi-drive.py

Finds the application "quadrane" on the accessibility bus and checks that
its window is a frame captioned "Quadrane" holding a one-line editable text
box, a multi-line one and the three buttons. Then, through the same
interfaces a screen reader uses:

  1. decomposes: writes 1001 into the input box and presses "Décompose!";
     the output box's lines 1 and 2 become 13 and 77, and the output box
     tells of both insertions, where they are in its text;
  2. rejects: writes 12x and presses "Décompose!"; an alert comes up, modal,
     with the message, while both boxes keep their text; its OK button
     closes it;
  3. quits: presses "Quitte". The caller checks that the program ends, with
     status 0.

Every wait polls with a deadline; nothing sleeps a fixed time to let the
program catch up. Prints one line per step; exits 1 on the first failure.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

TIMEOUT = 15.0
OUTPUT_NAME = "Facteurs"
REJECTED = "'12x' n'est pas une valeur entière correcte."


def fail(message):
    """Reports message on standard error and ends the run with status 1."""
    print(f"atspi FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe):
    """Calls probe every 0.05 s until it returns something other than None
    or False, and returns that; fails once TIMEOUT has passed. The loop ends
    on success or at the deadline, fixed before the first try."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            found = probe()
        except Exception:  # an object that went away while being read
            found = None
        if found not in (None, False):
            return found
        if time.monotonic() > deadline:
            fail(f"timed out after {TIMEOUT:.0f} s waiting for {what}")
        time.sleep(0.05)


def children(accessible):
    """The children of accessible as the program has them now, not as
    libatspi cached them."""
    accessible.clearCache()
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def descendants(accessible):
    """Every object below accessible, depth first. The tree is finite and
    each call visits each object once."""
    for child in children(accessible):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def states(accessible):
    """The states of accessible as the program has them now."""
    accessible.clearCache()
    return set(accessible.getState().getStates())


def find_application():
    """The application named quadrane on the accessibility bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for application in children(desktop):
        if application is not None and application.name == "quadrane":
            return application
    return None


def only(accessibles, what):
    """The one element of accessibles; fails, naming what, for none or
    several."""
    if len(accessibles) != 1:
        fail(f"expected one {what}, found {len(accessibles)}")
    return accessibles[0]


class TextNews:
    """The text insertions the program's boxes tell of, as a screen reader
    hears them: (box name, position, text inserted)."""

    def __init__(self):
        self.heard = []
        self.listener = Atspi.EventListener.new(self._hear)
        self.listener.register("object:text-changed:insert")

    def _hear(self, event):
        try:
            self.heard.append((event.source.get_name(), event.detail1, event.any_data))
        except Exception:  # a box that went away meanwhile
            pass

    def pump(self):
        """Takes in the news that has come. Each iteration handles what is
        pending; the loop ends once nothing is."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def of(self, name, other=False):
        """The insertions heard from the box named name, or from every
        other box when other."""
        self.pump()
        return [(p, t) for n, p, t in self.heard if (n == name) != other]


def press(button):
    """Runs the Press action of button, as a screen reader's user does.
    Qt answers at once and clicks the button from its event loop."""
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"button {button.name!r} has no Press action: {names}")
    action.doAction(names.index("Press"))


def text_of(accessible):
    """The whole text of a text box."""
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def main():
    """The three steps of the module's description, in turn."""
    # Method calls wait up to 5 s for the program (libatspi's own default
    # is under a second, short for a loaded machine).
    Atspi.set_timeout(5000, 15000)

    application = wait_for("the application quadrane on the accessibility bus", find_application)
    window = wait_for(
        "its window",
        lambda: next((c for c in children(application) if c.name == "Quadrane"), None),
    )
    if window.getRole() != pyatspi.ROLE_FRAME:
        fail(f"the window's role is {window.getRoleName()!r}, not 'frame'")
    print("atspi: the window is a frame captioned Quadrane")

    below = wait_for(
        "the window's controls",
        lambda: [d for d in descendants(window) if d.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON)]
        or None,
    )
    boxes = [d for d in below if d.getRole() == pyatspi.ROLE_TEXT]
    input_box = only([b for b in boxes if pyatspi.STATE_MULTI_LINE not in states(b)], "one-line text box")
    output_box = only([b for b in boxes if pyatspi.STATE_MULTI_LINE in states(b)], "multi-line text box")
    if pyatspi.STATE_EDITABLE not in states(input_box):
        fail("the input box is not editable")
    buttons = {b.name: b for b in below if b.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    for caption in ("Décompose!", "Efface", "Quitte"):
        if caption not in buttons:
            fail(f"no button {caption!r} among {sorted(buttons)}")
    print("atspi: one-line input box, multi-line output box, buttons Décompose!, Efface, Quitte")

    # 1. Decompose. The program learns that a screen reader listens to
    # text changes once the bus tells it, some time after the listener
    # registered: the input box is written until its news is heard.
    news = TextNews()

    def write_1001():
        if not input_box.queryEditableText().setTextContents("1001"):
            fail("could not write into the input box")
        return any(t == "1001" for _, t in news.of(OUTPUT_NAME, other=True)) or None

    wait_for("the input box to tell of 1001", write_1001)
    press(buttons["Décompose!"])
    lines = wait_for(
        "13 and 77 on the output box's lines 1 and 2",
        lambda: (lambda l: l if l[1:3] == ["13", "77"] else None)(text_of(output_box).split("\n")),
    )
    print(f"atspi: 1001 decomposed, output box lines {lines}")
    told = wait_for(
        "the output box to tell of 13 and 77",
        lambda: (lambda i: i if {t for _, t in i} >= {"13", "77"} else None)(news.of(OUTPUT_NAME)),
    )
    final = text_of(output_box)
    for position, text in told:
        if final[position : position + len(text)] != text:
            fail(f"the output box told of {text!r} at {position}, but its text is {final!r}")
    print(f"atspi: the output box told of its insertions {told}")

    # 2. Reject.
    if not input_box.queryEditableText().setTextContents("12x"):
        fail("could not write into the input box")
    press(buttons["Décompose!"])
    alert = wait_for(
        "an alert",
        lambda: next((c for c in children(application) if c.getRole() == pyatspi.ROLE_ALERT), None),
    )
    if pyatspi.STATE_MODAL not in states(alert):
        fail(f"the alert is not modal: {sorted(pyatspi.stateToString(s) for s in states(alert))}")
    said = [d.name for d in descendants(alert) if d.getRole() == pyatspi.ROLE_LABEL]
    if REJECTED not in said:
        fail(f"the alert does not say {REJECTED!r}: {said}")
    if text_of(input_box) != "12x":
        fail(f"the input box changed to {text_of(input_box)!r}")
    if text_of(output_box).split("\n")[1:3] != ["13", "77"]:
        fail(f"the output box changed to {text_of(output_box)!r}")
    print(f"atspi: 12x rejected in a modal alert saying {REJECTED!r}; both boxes unchanged")
    ok = only([d for d in descendants(alert) if d.getRole() == pyatspi.ROLE_PUSH_BUTTON], "button in the alert")
    press(ok)
    wait_for(
        "the alert to close",
        lambda: all(c.getRole() != pyatspi.ROLE_ALERT for c in children(application)),
    )
    print("atspi: the alert closed with OK")

    # 3. Quit.
    press(buttons["Quitte"])
    print("atspi: Quitte pressed")


if __name__ == "__main__":
    main()
