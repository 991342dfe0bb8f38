#!/usr/bin/python3
"""The installed desktop program driven as a user drives it, under the X server of the X11 tests.

Widgets are found over AT-SPI by their accessible names; clicks and keys come from xdotool at the
places AT-SPI reports. A screenshot of every state goes to SHOTS_DIR.

    work_pages_e2e.py BUILD_DIR X11_STATE_DIR SHOTS_DIR

Run inside its own D-Bus session (dbus-run-session), which carries the accessibility bus.
"""
import hashlib
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

BUILD, STATE, SHOTS = sys.argv[1:4]
PASSWORD = "correct horse 7"
PLAIN_LINES = ["Meet me at the station at noon.", "Bring the map, not the compass."]


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        shot("failure")
        raise Failure(what)


def wait_for(what, produce, timeout=15.0):
    """Polls produce() until it gives something true; that value."""
    end = time.time() + timeout
    while True:
        value = produce()
        if value:
            return value
        if time.time() > end:
            shot("timeout")
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


shot_number = 0


def shot(name):
    global shot_number
    shot_number += 1
    path = os.path.join(SHOTS, "%02d-%s.png" % (shot_number, name))
    subprocess.run(["import", "-window", "root", path], check=False)
    return path


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


# --- AT-SPI --------------------------------------------------------------------------------------


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find_all(root, name=None, role=None, only_showing=True, description=None):
    found = []

    def walk(node, depth):
        if node is None or depth > 25:
            return
        try:
            if only_showing and depth > 1 and not showing(node):
                return
            matches = (name is None or node.name == name) and (role is None or node.getRoleName() == role)
            if matches and description is not None:
                matches = node.description == description
            if matches and depth > 0:
                found.append(node)
            for child in node:
                walk(child, depth + 1)
        except Exception:
            return

    walk(root, 0)
    return found


def find(root, name=None, role=None, timeout=15.0, description=None):
    return wait_for("%s %r" % (role or "widget", name),
                    lambda: (find_all(root, name, role, description=description) or [None])[0], timeout)


def application():
    def look():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Silvervaultkeeperstudio":
                return app
        return None
    return wait_for("the program on the accessibility bus", look, 30.0)


def window(app, title, timeout=15.0):
    """A showing top-level window (frame or dialog) of the program with that title."""
    def look():
        for w in app:
            if w is not None and w.name == title and showing(w):
                return w
        return None
    return wait_for("window %r" % title, look, timeout)


def gone(app, title):
    return not any(w is not None and w.name == title and showing(w) for w in app)


def centre(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def click(node):
    x, y = centre(node)
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")
    time.sleep(0.2)


def text_of(node):
    t = node.queryText()
    return t.getText(0, -1)


def type_text(text):
    xdotool("type", "--delay", "15", text)
    time.sleep(0.2)


def key(*keys):
    xdotool("key", *keys)
    time.sleep(0.2)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def answer_box(app, caption, button):
    """Presses a button of the program's message or question box; returns the box's text."""
    box = window(app, caption)
    text = " ".join(n.name for n in find_all(box) if n.name and n.getRoleName() != "push button")
    shot(caption.lower().replace(" ", "-") + "-box")
    click(find(box, button, "push button"))
    wait_for("the box to close", lambda: gone(app, caption))
    return text


def cli(*args, stdin=None, password=PASSWORD):
    with tempfile.NamedTemporaryFile("w", delete=False) as f:
        f.write(password + "\n")
        password_file = f.name
    try:
        return subprocess.run([os.path.join(world, "opt", "silvervaultkeeperstudio-cli"), *args,
                               "--password-file", password_file],
                              input=stdin, capture_output=True, check=False)
    finally:
        os.unlink(password_file)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# --- the run -------------------------------------------------------------------------------------

with open(os.path.join(STATE, "display")) as f:
    os.environ["DISPLAY"] = f.read().strip()
os.makedirs(SHOTS, exist_ok=True)
for old in os.listdir(SHOTS):
    os.unlink(os.path.join(SHOTS, old))

world = tempfile.mkdtemp(prefix="svk-e2e-")
env = dict(os.environ)
env.update(XDG_CONFIG_HOME=os.path.join(world, "config"), XDG_RUNTIME_DIR=os.path.join(world, "run"),
           XDG_DATA_HOME=os.path.join(world, "data"), HOME=os.path.join(world, "home"),
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
env.pop("QT_QPA_PLATFORM", None)
for folder in ("config", "run", "data", "home", "opt"):
    os.makedirs(os.path.join(world, folder), mode=0o700, exist_ok=True)
os.environ.update({k: env[k] for k in ("XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME")})
subprocess.run(["cmake", "--install", BUILD, "--prefix", os.path.join(world, "opt")], check=True,
               stdout=subprocess.DEVNULL, env=env)

program = subprocess.Popen([os.path.join(world, "opt", "silvervaultkeeperstudio")], env=env,
                           stdin=subprocess.DEVNULL)
try:
    app = application()
    main = window(app, "Silvervaultkeeperstudio")
    find(main, "Settings")
    time.sleep(0.5)
    shot("start")

    # --- a text, encrypted with a typed password and copied -------------------------------------
    click(find(main, "Encryption"))
    text_box = find(main, "Text you want to encrypt", "text")
    shot("encryption-page")
    click(find(main, "Vevedod", "push button"))
    check("Please enter the text you want to encrypt." in answer_box(app, "Warning", "Ok"),
          "an empty text is refused")

    click(text_box)
    type_text(PLAIN_LINES[0])
    key("Return")
    type_text(PLAIN_LINES[1])
    typed = "\n".join(PLAIN_LINES)
    wait_for("the counters", lambda: text_of(find(main, "Input text length", "text")) == str(len(typed)))
    check(text_of(find(main, "available for input", "text")) == str(524224 - len(typed)), "available count")
    shot("text-typed")

    click(find(main, "Vevedod", "push button"))
    dialog = window(app, "Enter password")
    boxes = find_all(dialog, role="password text")
    check(len(boxes) == 2, "password and confirmation boxes")
    click(boxes[0])
    type_text(PASSWORD)
    click(boxes[1])
    type_text(PASSWORD)
    shot("password-dialog-encryption")
    key("Return")
    wait_for("the dialog to close", lambda: gone(app, "Enter password"))
    result_box = find(main, "Encrypted text", "text")
    encrypted = wait_for("the encrypted text", lambda: text_of(result_box))
    check(len(encrypted) > 128 and encrypted[64:128].isalnum(), "an encrypted text: " + encrypted[:40])
    shot("text-encrypted")
    click(find(main, "Copy", "push button"))

    made = cli("decrypt-text", stdin=encrypted.encode())
    check(made.returncode == 0 and made.stdout == "\r\n".join(PLAIN_LINES).encode(),
          "the command-line companion decrypts the copied text: %r" % made.stdout)

    # --- decrypted on the other page from the clipboard -----------------------------------------
    click(find(main, "Decryption"))
    input_box = find(main, "Encrypted text you want to decrypt", "text")
    click(input_box)
    key("ctrl+v")
    wait_for("the pasted text", lambda: text_of(input_box) == encrypted)
    shot("decryption-pasted")
    click(find(main, "Decrypt", "push button"))
    dialog = window(app, "Enter password")
    boxes = find_all(dialog, role="password text")
    check(len(boxes) == 2, "a text without check value asks the password twice")
    click(boxes[0])
    type_text(PASSWORD)
    click(boxes[1])
    type_text(PASSWORD)
    key("Return")
    wait_for("the dialog to close", lambda: gone(app, "Enter password"))
    decrypted = find(main, "Decrypted text", "text")
    wait_for("the decrypted text", lambda: text_of(decrypted) == typed)
    shot("text-decrypted")

    # --- a text made by the companion decrypts here ----------------------------------------------
    made = cli("encrypt-text", stdin="Gr\u00fc\u00dfe aus dem Terminal".encode())
    check(made.returncode == 0, "the companion encrypts")
    click(find(main, "Clear fields", "push button"))
    click(input_box)
    type_text(made.stdout.decode().strip())
    click(find(main, "Decrypt", "push button"))
    dialog = window(app, "Enter password")
    for box in find_all(dialog, role="password text"):
        click(box)
        type_text(PASSWORD)
    key("Return")
    wait_for("the companion's text", lambda: text_of(decrypted) == "Gr\u00fc\u00dfe aus dem Terminal")
    shot("companion-text-decrypted")

    # --- exit ---------------------------------------------------------------------------------------
    click(find(main, "Exit", "check box"))
    program.wait(timeout=15)
    check(program.returncode == 0, "the program ends cleanly")
    print("work pages end to end: passed; screenshots in", SHOTS)
except Failure as failure:
    print("FAILED:", failure)
    sys.exit(1)
finally:
    if program.poll() is None:
        program.kill()
        program.wait()
    subprocess.run(["rm", "-rf", world], check=False)
