#!/usr/bin/python3
"""The installed desktop program driven as a user drives it, under the X server of the X11 tests.

Widgets are found over AT-SPI by their accessible names; clicks and keys come from xdotool at the
places AT-SPI reports. A screenshot of every state goes to SHOTS_DIR.

    work_pages_e2e.py BUILD_DIR X11_STATE_DIR SHOTS_DIR

Run inside its own D-Bus session (dbus-run-session), which carries the accessibility bus.
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi

BUILD, STATE, SHOTS = sys.argv[1:4]
STARTED = time.time()
PASSWORD = "correct horse 7"
TYPED_PASSWORD = "typed at the dialog 42"
TYPED_TEXT = "Typed password, typed text."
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
    if os.environ.get("SVK_E2E_TIMES"):
        print("%5.1f s  %s" % (time.time() - STARTED, name))
    subprocess.run(["import", "-window", "root", path], check=False)
    return path


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


# --- AT-SPI --------------------------------------------------------------------------------------


def focus_window(title):
    """Gives a window of that title the keyboard focus (no window manager does it here)."""
    xdotool("search", "--onlyvisible", "--name", "^%s$" % title, "windowfocus", "--sync", "%1")
    time.sleep(0.2)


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


def window(app, title, timeout=15.0, having=None):
    """A showing top-level window (frame or dialog) of the program with that title; with `having`,
    one that holds a push button of that name (a box captioned like the main window)."""
    def look():
        for w in app:
            if w is not None and w.name == title and showing(w) and (
                    having is None or find_all(w, having, "push button")):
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
    time.sleep(0.1)


def text_of(node):
    t = node.queryText()
    return t.getText(0, -1)


def type_text(text):
    # From standard input, so that a text starting with "-" is not taken for an option.
    subprocess.run(["xdotool", "type", "--delay", "1", "--file", "-"], input=text.encode(), check=True)
    time.sleep(0.2)


def key(*keys):
    xdotool("key", *keys)
    time.sleep(0.2)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def answer_box(app, caption, button, timeout=15.0):
    """Presses a button of the program's message or question box; returns the box's text."""
    box = window(app, caption, timeout, having=button)
    text = " ".join(n.name for n in find_all(box) if n.name and n.getRoleName() != "push button")
    shot(caption.lower().replace(" ", "-") + "-box")
    click(find(box, button, "push button"))
    # This box, not any of its caption: the next may open at once.
    wait_for("the box to close", lambda: not showing(box))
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


def settings_dat(use_default_password, passes):
    """settings.dat with the defaults, the default password switched on or off and the passes."""
    data = b"Silvervaultkeeperstudio settings.dat 3.0\0"
    data += struct.pack("<6i", 20, 20, 640, 525, 1, 140)
    data += bytes([0, 1 if use_default_password else 0, 0, 0, 1, 0])
    data += struct.pack("<I", 0)  # no start-up password
    data += struct.pack("<5I", 3211266, 3276802, 3342338, 3407874, 0)
    data += struct.pack("<i", 12) + bytes([1, 1, 1, 1]) + struct.pack("<i", 0) + bytes([0])
    data += struct.pack("<4I", 0, 0, 0, 0) + struct.pack("<3I", 0, 0, 0)
    data += struct.pack("<I", passes)
    return data


def vector_text():
    """The armored text of the known answers made by another implementation: password, text, plain."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "modern.txt")
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = lines.index("CASE=text")
    record = lines[start:]
    password = next(l for l in record if l.startswith("PASSWORD="))[len("PASSWORD="):]
    plain = bytes.fromhex(next(l for l in record if l.startswith("PLAIN_HEX="))[len("PLAIN_HEX="):])
    text = record[record.index("TEXT=") + 1:record.index("END-TEXT")]
    return password, "\n".join(text), plain.decode("utf-8")


def typed_password(app, password, boxes_expected):
    """Types a password into the password entry dialog by hand and confirms it."""
    dialog = window(app, "Enter password")
    focus_window("Enter password")
    manual = find_all(dialog, "Enter manually", "radio button")
    if manual:
        click(manual[0])
    boxes = [b for b in find_all(dialog, role="password text") if enabled(b)]
    check(len(boxes) == boxes_expected, "%d password boxes, not %d" % (boxes_expected, len(boxes)))
    for box in boxes:
        click(box)
        type_text(password)
    return dialog


def leftovers():
    """Temporary files of file jobs anywhere in the test's world."""
    found = []
    for folder, _, names in os.walk(world):
        found += [os.path.join(folder, n) for n in names if n.endswith(".tmp")]
    return found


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

# First the pages take the stored password marked as default, with ten passes so that a large
# file's job runs long enough to be cancelled; at the end the default is switched off on the
# Settings page and the password entry dialog asks.
opt = os.path.join(world, "opt")
with open(os.path.join(opt, "settings.dat"), "wb") as f:
    f.write(settings_dat(True, 10))
with tempfile.NamedTemporaryFile("w", delete=False) as f:
    f.write(PASSWORD + "\n" + PASSWORD + "\n")
    passwords_file = f.name
added = subprocess.run([os.path.join(opt, "silvervaultkeeperstudio-cli"), "passwords", "add", "--login", "e2e",
                        "--default-encryption", "--default-decryption", "--password-file", passwords_file,
                        "--data-folder", opt], capture_output=True, env=env, check=False)
os.unlink(passwords_file)
if added.returncode != 0:
    print("FAILED: stored password:", added.stderr.decode())
    sys.exit(1)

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
    click(find(main, "Encrypt", "push button"))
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

    click(find(main, "Encrypt", "push button"))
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
    decrypted = find(main, "Decrypted text", "text")
    wait_for("the decrypted text", lambda: text_of(decrypted) == typed)
    shot("text-decrypted")

    # --- a text made by the companion decrypts here ----------------------------------------------
    made = cli("encrypt-text", "--passes", "1", stdin="Gr\u00fc\u00dfe aus dem Terminal".encode())
    check(made.returncode == 0, "the companion encrypts")
    click(find(main, "Clear fields", "push button"))
    click(input_box)
    type_text(made.stdout.decode().strip())
    click(find(main, "Decrypt", "push button"))
    wait_for("the companion's text", lambda: text_of(decrypted) == "Gr\u00fc\u00dfe aus dem Terminal")
    shot("companion-text-decrypted")

    # --- a large file encrypted in place, cancelled from the progress window ----------------------
    home = os.path.join(world, "home")
    large = os.path.join(home, "large.bin")
    # Sparse: made at once, and ten passes over it take far longer than reaching Cancel.
    with open(large, "wb") as f:
        f.truncate(512 << 20)

    def identity(path):
        st = os.stat(path)
        return st.st_ino, st.st_size, st.st_mtime_ns, st.st_blocks

    large_identity = identity(large)
    click(find(main, "Encryption"))
    click(find(main, "File", "radio button"))
    source_box = find(main, "File you want to encrypt", "text")
    click(source_box)
    type_text(large)
    target_box = find(main, "Save encrypted file to ...", "text")
    wait_for("the target following the source", lambda: text_of(target_box) == large)
    shot("file-chosen")
    click(find(main, "Encrypt", "push button"))
    check("encrypt in the same file" in answer_box(app, "Warning", "Yes"), "the same-file question")
    # Cancel at once; the job stands still while its question is open.
    progress = window(app, "Encrypt/Decrypt")
    wait_for("the line under the bar", lambda: [n for n in find_all(progress, role="label")
                                                if n.name.startswith("Encrypting, pass ") and n.name.endswith(" %")])
    click(find(progress, "Cancel", "push button"))
    question = window(app, "Warning")
    check(find_all(progress, "Paused", "label"), "the line under the bar says the job stands still")
    check(not enabled(find(main, "Encrypt", "push button")), "Encrypt waits for the job")
    shot("progress-window-paused")
    check(find_all(question, "Do you want to abort encryption?"), "the cancel question")
    answer_box(app, "Warning", "Yes")
    wait_for("the progress window to close", lambda: gone(app, "Encrypt/Decrypt"), 60.0)
    check("Encryption was cancelled. The files are as they were." in
          answer_box(app, "Silvervaultkeeperstudio", "Ok", timeout=60.0), "the cancel is told")
    wait_for("Encrypt back", lambda: enabled(find(main, "Encrypt", "push button")))
    shot("file-cancelled")
    check(identity(large) == large_identity, "the cancelled file is as it was (same file, untouched)")
    check(not leftovers(), "nothing left behind: %r" % leftovers())
    os.unlink(large)

    # --- a small file encrypted in place to its end, decrypted on the other page -------------------
    small = os.path.join(home, "letter.txt")
    with open(small, "wb") as f:
        f.write(("\r\n".join(PLAIN_LINES) * 300).encode())
    small_digest = digest(small)
    click(find(main, "Clear fields", "push button"))
    click(source_box)
    type_text(small)
    click(find(main, "Encrypt", "push button"))
    answer_box(app, "Warning", "Yes")
    check("Encryption is completed." in answer_box(app, "Silvervaultkeeperstudio", "Ok"), "the job's end")
    wait_for("the progress window to close", lambda: gone(app, "Encrypt/Decrypt"))
    check(digest(small) != small_digest, "the file is encrypted")
    back = os.path.join(home, "letter-cli.txt")
    made = cli("decrypt-file", small, back)
    check(made.returncode == 0 and digest(back) == small_digest, "the companion decrypts the page's file")

    click(find(main, "Decryption"))
    click(find(main, "File", "radio button"))
    click(find(main, "Encrypted file you want to decrypt", "text"))
    type_text(small)
    shot("decryption-file")
    click(find(main, "Decrypt", "push button"))
    answer_box(app, "Warning", "Yes")
    check("Decryption is completed." in answer_box(app, "Silvervaultkeeperstudio", "Ok"), "the decryption's end")
    wait_for("the progress window to close", lambda: gone(app, "Encrypt/Decrypt"))
    check(digest(small) == small_digest, "decrypted back on the Decryption page")
    check(not leftovers(), "nothing left behind: %r" % leftovers())
    shot("file-decrypted")

    # --- the default switched off: the password entry dialog asks ---------------------------------
    click(find(main, "Settings"))
    click(find(main, "Use default password for quick encryption/decryption", "check box"))
    apply_button = find(main, "Apply", "push button")
    click(apply_button)
    wait_for("the settings applied", lambda: not enabled(apply_button))
    click(find(main, "Encryption"))
    click(find(main, "Text", "radio button"))
    text_box = find(main, "Text you want to encrypt", "text")
    click(text_box)
    type_text(TYPED_TEXT)
    result_box = find(main, "Encrypted text", "text")
    before = text_of(result_box)

    # A cancelled dialog changes nothing.
    click(find(main, "Encrypt", "push button"))
    dialog = window(app, "Enter password")
    shot("password-dialog")
    focus_window("Enter password")
    key("Escape")
    wait_for("the dialog to close", lambda: not showing(dialog))
    check(text_of(result_box) == before, "nothing encrypted after the cancel")

    click(find(main, "Encrypt", "push button"))
    dialog = window(app, "Enter password")
    focus_window("Enter password")
    # The last dialog offered the stored entry; this time the password is typed.
    click(find(dialog, "Enter manually", "radio button"))
    boxes = [b for b in find_all(dialog, role="password text") if enabled(b)]
    check(len(boxes) == 2, "the password and its confirmation: %d boxes" % len(boxes))
    for box in boxes:
        click(box)
        type_text(TYPED_PASSWORD)
    shot("password-typed")
    key("Return")  # "Ok" is the default button
    wait_for("the dialog to close", lambda: not showing(dialog))
    encrypted = wait_for("the text encrypted with the typed password",
                         lambda: text_of(result_box) != before and text_of(result_box))
    shot("typed-password-encrypted")
    made = cli("decrypt-text", stdin=encrypted.encode(), password=TYPED_PASSWORD)
    check(made.returncode == 0 and made.stdout == TYPED_TEXT.encode(),
          "the companion decrypts with the typed password: %r" % made.stdout)
    made = cli("decrypt-text", stdin=encrypted.encode())
    check(made.returncode != 0, "the stored default password does not open it")

    # --- the modern format chosen on the Settings page ----------------------------------------------
    click(find(main, "Settings"))
    click(find(main, "Modern", "radio button"))
    apply_button = find(main, "Apply", "push button")
    click(apply_button)
    wait_for("the settings applied", lambda: not enabled(apply_button))
    shot("settings-modern")
    with open(os.path.join(opt, "Silvervaultkeeperstudio.conf"), encoding="utf-8") as f:
        check("format=modern" in f.read().split("\n"), "the choice is kept in the configuration file")

    # A text: the dialog leaves passes and check aside, the result is armored, the companion reads it.
    click(find(main, "Encryption"))
    click(find(main, "Clear fields", "push button"))
    text_box = find(main, "Text you want to encrypt", "text")
    click(text_box)
    type_text(TYPED_TEXT)
    click(find(main, "Encrypt", "push button"))
    dialog = typed_password(app, TYPED_PASSWORD, 2)
    check(not enabled(find(dialog, "Number of passes for encryption")), "passes are off in the modern format")
    shot("password-dialog-modern")
    key("Return")
    wait_for("the dialog to close", lambda: not showing(dialog))
    result_box = find(main, "Encrypted text", "text")
    armored = wait_for("the modern text", lambda: text_of(result_box).startswith("-----BEGIN") and text_of(result_box))
    shot("modern-text-encrypted")
    made = cli("decrypt-text", stdin=armored.encode(), password=TYPED_PASSWORD)
    check(made.returncode == 0 and made.stdout == TYPED_TEXT.encode(),
          "the companion decrypts the modern text: %r" % made.stdout)

    # Another implementation's text, asked once; a wrong password is told, not a garbled result.
    vector_password, vector_armor, vector_plain = vector_text()
    click(find(main, "Decryption"))
    click(find(main, "Text", "radio button"))
    click(find(main, "Clear fields", "push button"))
    input_box = find(main, "Encrypted text you want to decrypt", "text")
    click(input_box)
    for line in ["Hello,", ""] + vector_armor.split("\n") + ["", "regards"]:
        if line:
            type_text(line)
        key("Return")
    decrypted = find(main, "Decrypted text", "text")
    click(find(main, "Decrypt", "push button"))
    typed_password(app, "not the password", 1)
    key("Return")
    check("Wrong password. Please try again." in answer_box(app, "Warning", "Ok"), "a wrong password is told")
    check(text_of(decrypted) == "", "nothing decrypted with the wrong password")
    click(find(main, "Decrypt", "push button"))
    typed_password(app, vector_password, 1)
    key("Return")
    wait_for("the other implementation's text", lambda: text_of(decrypted) == vector_plain)
    shot("modern-vector-decrypted")

    # A file: encrypted in place here, read by the companion; its damaged copy refused on the page.
    modern_file = os.path.join(home, "report.bin")
    with open(modern_file, "wb") as f:
        f.write(os.urandom((3 << 20) // 2))
    modern_digest = digest(modern_file)
    click(find(main, "Encryption"))
    click(find(main, "File", "radio button"))
    source_box = find(main, "File you want to encrypt", "text")
    click(find(main, "Clear fields", "push button"))
    click(source_box)
    type_text(modern_file)
    click(find(main, "Encrypt", "push button"))
    answer_box(app, "Warning", "Yes")
    typed_password(app, TYPED_PASSWORD, 2)
    key("Return")
    check("Encryption is completed." in answer_box(app, "Silvervaultkeeperstudio", "Ok"), "the modern file job's end")
    wait_for("the progress window to close", lambda: gone(app, "Encrypt/Decrypt"))
    with open(modern_file, "rb") as f:
        check(f.read(8) == b"SVKAE1\r\n", "the file is in the modern format")
    back = os.path.join(home, "report-cli.bin")
    made = cli("decrypt-file", modern_file, back, password=TYPED_PASSWORD)
    check(made.returncode == 0 and digest(back) == modern_digest, "the companion decrypts the modern file")

    with open(modern_file, "r+b") as f:
        f.seek((1 << 20) + 100)  # inside the second chunk
        byte = f.read(1)
        f.seek(-1, 1)
        f.write(bytes([byte[0] ^ 0x01]))
    damaged_digest = digest(modern_file)
    click(find(main, "Decryption"))
    click(find(main, "File", "radio button"))
    click(find(main, "Clear fields", "push button"))
    click(find(main, "Encrypted file you want to decrypt", "text"))
    type_text(modern_file)
    click(find(main, "Decrypt", "push button"))
    answer_box(app, "Warning", "Yes")
    typed_password(app, TYPED_PASSWORD, 1)
    key("Return")
    check("changed or cut after encryption" in answer_box(app, "Error", "Ok"), "the damaged file is refused")
    wait_for("the progress window to close", lambda: gone(app, "Encrypt/Decrypt"))
    check(digest(modern_file) == damaged_digest, "nothing written over the damaged file")
    check(not leftovers(), "nothing left behind: %r" % leftovers())
    shot("modern-damaged-refused")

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
