#!/usr/bin/env python3
"""The plots of Kelmo driven only from outside, as a person at a desktop drives them.

A real X server (Xvfb, on a display number it picks itself), a window manager (openbox), real
mouse clicks and keys (xdotool), the real gnuplot with its qt plot windows, a CUPS server of the
test's own whose queue copies every job to a file, and kelmo on a series output written by
kelmo-run, in a folder whose name holds the letters č ć ž š đ. It checks that

  * from the analysis dialog, the table plot and the plot of one run each go to every output
    format (screen, cgm, gif, eps, printer), each answered with the console's OK while the
    dialog stays open: the file lands in the folder under the name typed in the save dialog,
    with the title as the screen shows it ("V_POP=20" in plain text, not subscripted; the
    letters of a typed title as Windows-1250 text), and the printer gets the bytes gnuplot
    wrote;
  * the console and gnuplot's plot window come up on top of the stacking order
    (_NET_CLIENT_LIST_STACKING), above the maximised main window and the open dialog;
  * from the run-selection dialog (which draws on the screen only), two runs are plotted one
    after the other, each answered with OK, the dialog open all along; a third one's console,
    closed from the window manager, ends its gnuplot and its plot window;
  * once Kelmo is closed, no gnuplot process, no window and nothing in its temporary folder
    (TMPDIR) are left.

Every wait polls with a time limit, and the whole test has one time budget. Exit status 77
(skipped) only when no X server can be started; where no private CUPS server can be started
(it needs root), only the printer format is left out, with a message.

    desktop_plots_test.py --kelmo PATH --kelmo-run PATH [--folder NAME]
"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# Every process Kelmo starts inherits this variable from it; the test finds them by it.
MARK_VARIABLE = "KELMO_DESKTOP_TEST_MARK"

# The output formats of the analysis plots in the order of their radio buttons in the options
# dialog, with the extension of the file each writes (none: the screen, or the printer).
FORMATS = (("screen", None), ("cgm", "cgm"), ("gif", "gif"), ("eps", "eps"), ("printer", None))
PRINTER = 4
# A title typed into the options dialog, and the titles the files must hold: the table plot adds
# the constant parameter of its 2D curve (then the extremes in parentheses, which PostScript
# escapes); the plot of one run is titled with the run's values. Kelmo's texts reach gnuplot as
# Windows-1250.
TYPED_TITLE = "Tablica čćžšđ"
TABLE_TITLE = (TYPED_TITLE + ", V_POP = 20 ").encode("cp1250")
RUN_TITLE = b"V_POP=20, BR_B=8, M=4, BR_MUT=2, VRSTA=1"
# The analysis dialog's control template, scaled with its window (see canalizadlg.cpp): the
# points the mouse aims at.
ANALYSIS_TEMPLATE = (980, 640)
WITH_GNUPLOT = (850, 226)  # the radio button "Gnuplot-om"
FIRST_RUN = (630, 62)  # the first item, "1", of the list "Vrsta"

# A series of 3 x 2 x 2 combinations of one population size, two runs each, whose result lines
# are gnuplot commands: the script of a run draws a line and pauses.
PARAMETERS = """\
######################################################################
# A 1  Eliminacijska selekcija
# BINARNI PRIKAZ
# RBR_FJE 7
# DIM 1
#
# granice
#########
# G -1.000000 1.000000
#
# parametri KM
##############
# vVELPOP 20 20 20\tVelicina populacije (min,max,korak)
# vNB 8 16 4\tBroj bitova kod binarnog prikaza (min,max,korak)
# vM 20 40 20\tBroj jedinki za eliminaciju u %V_POP (min,max,korak)
# vK_MUT 10 20 10\tBroj mutacija po iteraciji u %V_POP (min,max,korak)
# I 15\tBroj iteracija
# J 2\tBroj vrsta
# O 1\tIspis svakih x posto ili 0 samo na kraju

# S plot R*x+FNpause -1 "ok".
"""


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


# The whole test ends within this many seconds, whatever the single waits allow.
BUDGET = 240  # about 45 s in a Release build; a sanitized build takes a few times that
FINISH = time.monotonic() + BUDGET


def wait_until(what, predicate, timeout):
    """Polls `predicate` until it returns something true; fails naming `what` after `timeout`
    (or when the test's time is up)."""
    deadline = min(time.monotonic() + timeout, FINISH)
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for %s" % what)
        time.sleep(0.05)


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid, "rb") as stat:
            return stat.read().rsplit(b")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def alive(pid):
    return process_state(pid) not in (None, b"Z", b"X")


def file_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def marked_processes(mark):
    """{pid: program} of the live processes that carry the test's mark."""
    found = {}
    entry = ("%s=%s" % (MARK_VARIABLE, mark)).encode()
    for name in os.listdir("/proc"):
        if not name.isdigit() or not alive(int(name)):
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as environ:
                if entry not in environ.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % name, "rb") as cmdline:
                found[int(name)] = cmdline.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
    return found


def process_report(mark):
    """One line per process carrying the mark: pid, parent, state, where it waits, command
    line; what a failure needs to tell a gnuplot that hangs from one that never started."""
    lines = []
    for pid in sorted(marked_processes(mark)):
        try:
            with open("/proc/%d/stat" % pid, "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
            with open("/proc/%d/wchan" % pid, "rb") as wchan:
                waits = wchan.read().decode(errors="replace") or "-"
            with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
                command = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        lines.append("  %d (parent %s) %s in %s: %s"
                     % (pid, fields[1].decode(), fields[0].decode(), waits, command))
    return "\n".join(lines) or "  none"


class PrivateCups:
    """A CUPS server of the test's own (its own configuration, spool folder and socket) with one
    queue, "capture", the default, whose backend copies every job's bytes to a file."""

    def __init__(self, work):
        self.root = os.path.join(work, "cups")
        self.socket = os.path.join(self.root, "cups.sock")
        self.captured = os.path.join(self.root, "out", "capture.prn")
        self.process = None

    def start(self):
        """Starts the server; the reason when it cannot."""
        tools = "/usr/sbin:/usr/bin:/sbin:/bin"
        cupsd = shutil.which("cupsd", path=tools)
        if not cupsd or not shutil.which("lpadmin", path=tools):
            return "cupsd is not installed (scripts/install-deps.sh)"
        if os.geteuid() != 0:
            return "a private cupsd needs root"
        r = self.root
        for folder in ("etc/ppd", "etc/ssl", "spool/tmp", "run/certs", "cache", "log", "out",
                       "serverbin/backend"):
            os.makedirs(os.path.join(r, folder))
        for folder in ("filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"):
            os.symlink("/usr/lib/cups/" + folder, os.path.join(r, "serverbin", folder))
        backend = os.path.join(r, "serverbin", "backend", "capture")
        with open(backend, "w") as f:
            f.write('#!/bin/sh\n[ $# -eq 0 ] && exit 0\nout="${DEVICE_URI#capture:}"\n'
                    'if [ $# -ge 6 ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi'
                    ' || exit 1\nmv "$out.part" "$out"\n')
        os.chmod(backend, 0o700)  # owned by root: cupsd runs it as root
        with open(os.path.join(r, "etc", "cups-files.conf"), "w") as f:
            f.write(("ServerRoot {0}/etc\nRequestRoot {0}/spool\nTempDir {0}/spool/tmp\n"
                     "StateDir {0}/run\nCacheDir {0}/cache\nAccessLog {0}/log/access_log\n"
                     "ErrorLog {0}/log/error_log\nPageLog {0}/log/page_log\n"
                     "ServerBin {0}/serverbin\nDataDir /usr/share/cups\n"
                     "DocumentRoot /usr/share/cups/doc-root\nUser lp\nGroup lp\n"
                     "SystemGroup root lpadmin\n").format(r))
        with open(os.path.join(r, "etc", "cupsd.conf"), "w") as f:
            f.write(("LogLevel warn\nListen {0}\nBrowsing No\nWebInterface No\n"
                     "DefaultAuthType Basic\n<Location />\n  Order allow,deny\n  Allow all\n"
                     "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n"
                     "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                     "  </Limit>\n</Policy>\n").format(self.socket))
        self.process = subprocess.Popen(
            [cupsd, "-f", "-c", os.path.join(r, "etc", "cupsd.conf"),
             "-s", os.path.join(r, "etc", "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, CUPS_SERVER=self.socket)

        def answers():
            if self.process.poll() is not None:
                raise Failure("cupsd ended at once (status %d)" % self.process.returncode)
            return os.path.exists(self.socket) and subprocess.run(
                ["lpstat", "-r"], env=env, capture_output=True, timeout=10).returncode == 0
        try:
            wait_until("cupsd to answer", answers, 15)
        except Failure as failure:
            return str(failure)
        for command in (["lpadmin", "-p", "capture", "-E", "-v", "capture:" + self.captured],
                        ["lpadmin", "-d", "capture"]):
            result = subprocess.run(command, env=env, capture_output=True, text=True,
                                    timeout=20)
            if result.returncode != 0:
                return "%s failed: %s" % (" ".join(command), result.stderr.strip())
        return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)


class Desktop:
    """Xvfb with openbox, and the X tools that look at it and drive it."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.env = dict(os.environ)

    def start(self):
        """Starts the X server; the reason when it cannot."""
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            return "Xvfb is not installed"
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            [xvfb, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(server)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.2)
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                number += chunk
            elif server.poll() is not None:
                break
        os.close(read_end)
        if not number.strip().isdigit():
            return "Xvfb did not start (no display number within 15 s)"
        self.env["DISPLAY"] = ":" + number.decode().strip()
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        log("X server on display %s" % self.env["DISPLAY"])
        return None

    def start_window_manager(self):
        for tool in ("openbox", "xdotool", "wmctrl", "xprop", "xwininfo", "setxkbmap"):
            if not shutil.which(tool):
                raise Failure("%s is not installed (scripts/install-deps.sh)" % tool)
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until("the window manager",
                   lambda: "window id" in self.tool(
                       "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False), 15)
        # A Croatian keyboard, as the user's: xdotool then types č ć ž š đ with their own keys.
        # Without them it binds each letter to a spare key for a moment, and a program that reads
        # the key late, under load, gets another letter or none. (Set while the window manager
        # holds the server: the server resets its keyboard when its last client leaves.)
        self.tool("setxkbmap", "-layout", "hr")

    def tool(self, *command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                timeout=10)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stderr.strip()))
        return result.stdout

    def windows(self):
        """{window id: title} of the managed windows."""
        found = {}
        for line in self.tool("wmctrl", "-l", check=False).splitlines():
            parts = line.split(None, 3)
            if len(parts) >= 3:
                found[int(parts[0], 16)] = parts[3] if len(parts) == 4 else ""
        return found

    def snapshot(self):
        """The windows there now, as (id, owner pid) pairs. X reuses the ids of a client that has
        gone for the next one, so a new gnuplot_qt can get the very id its predecessor's plot
        window had: an id alone does not tell a new window from an old one."""
        found = set()
        for line in self.tool("wmctrl", "-lp", check=False).splitlines():
            parts = line.split(None, 4)
            if len(parts) >= 3:
                found.add((int(parts[0], 16), int(parts[2])))
        return found

    def new_windows(self, before, pattern):
        """Ids of the windows not in the snapshot `before` whose title matches `pattern`."""
        found = []
        for line in self.tool("wmctrl", "-lp", check=False).splitlines():
            parts = line.split(None, 4)
            if len(parts) >= 3:
                window, pid = int(parts[0], 16), int(parts[2])
                title = parts[4] if len(parts) == 5 else ""
                if (window, pid) not in before and re.match(pattern, title):
                    found.append(window)
        return found

    def window(self, pattern):
        """The id of the one window whose title matches `pattern`, or None."""
        matching = [w for w, title in self.windows().items() if re.search(pattern, title)]
        return matching[0] if len(matching) == 1 else None

    def wait_window(self, pattern, timeout=15):
        return wait_until("a window titled %r" % pattern, lambda: self.window(pattern), timeout)

    def wait_gone(self, pattern, timeout=10):
        wait_until("the window %r to close" % pattern, lambda: self.window(pattern) is None,
                   timeout)

    def stacking(self):
        """Window ids from the bottom of the stacking order to its top."""
        text = self.tool("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text)]

    def geometry(self, window):
        text = self.tool("xwininfo", "-id", str(window))

        def value(name):
            return int(re.search(name + r":\s+(-?\d+)", text).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height"))

    def activate(self, window):
        self.tool("xdotool", "windowactivate", "--sync", str(window))

    def keys(self, *keys):
        self.tool("xdotool", "key", "--delay", "60", *keys)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "40", text)

    def click(self, x, y, count=1):
        self.tool("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(count),
                  "--delay", "120", "1")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)


class Session:
    """Kelmo on the desktop, driven through the plot workflows."""

    def __init__(self, desktop, folder, kelmo, mark, cups):
        self.desktop = desktop
        self.folder = folder
        self.kelmo_path = kelmo
        self.mark = mark
        self.cups = cups  # None: the printer format is left out
        self.kelmo = None
        self.main = None
        self.log_path = None
        self.temporary = os.path.join(desktop.work, "tmp")

    def start_kelmo(self):
        d = self.desktop
        env = dict(d.env)
        # A temporary folder of the test's own, which Kelmo and its gnuplots must leave empty.
        os.makedirs(self.temporary, exist_ok=True)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_STYLE_OVERRIDE": "Fusion",
                    "QT_SCALE_FACTOR": "1", MARK_VARIABLE: self.mark, "TMPDIR": self.temporary})
        if self.cups:  # the test's own server, and its queue as the default printer
            env.update({"CUPS_SERVER": self.cups.socket, "LPDEST": "capture"})
        self.log_path = os.path.join(self.desktop.work, "kelmo.log")
        with open(self.log_path, "wb") as output:
            self.kelmo = subprocess.Popen([self.kelmo_path, "-i", "serija.izl"],
                                          cwd=self.folder, env=env, stdout=output,
                                          stderr=subprocess.STDOUT)
        d.processes.append(self.kelmo)
        self.main = d.wait_window(r"^Kelmo - ", 30)
        wait_until("the maximised main window",
                   lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in d.tool(
                       "xprop", "-id", str(self.main), "_NET_WM_STATE", check=False), 10)
        d.activate(self.main)

    def new_gnuplot(self, before, dialog):
        """The console, the plot window and the gnuplot pid of a gnuplot started just now, once
        its console and its plot window are on top of the stacking order, above the main window
        and `dialog`."""
        d = self.desktop

        def new_window(pattern):
            return d.new_windows(before, pattern)
        console = wait_until("the gnuplot console", lambda: new_window(r"Gnuplot \(\d+\)$"),
                             15)[0]
        try:
            plot = wait_until("gnuplot's plot window", lambda: new_window(r"Gnuplot window"),
                              15)[0]
        except Failure:
            raise Failure("no new plot window; before: %s; now:\n%s"
                          % (sorted((hex(w), p) for w, p in before),
                             d.tool("wmctrl", "-lp", check=False)))

        def on_top():
            order = d.stacking()
            if not all(w in order for w in (console, plot, self.main, dialog)):
                return False
            return min(order.index(console), order.index(plot)) > max(order.index(self.main),
                                                                      order.index(dialog))
        try:
            wait_until("the console and the plot window on top", on_top, 5)
        except Failure:
            names = d.windows()
            raise Failure("the console and the plot window are not on top; from the bottom: %s"
                          % [names.get(w, hex(w)) for w in d.stacking()])
        pid = int(re.search(r"\((\d+)\)", d.windows()[console]).group(1))
        log("gnuplot %d: its console and its plot window (%#x) are on top" % (pid, plot))
        return console, plot, pid

    def click_ok(self, console, done, what):
        """Clicks the console's OK until `done`: gnuplot offers OK once it waits at its pause."""
        x, y, width, height = self.desktop.geometry(console)
        target = (x + width - 137, y + height - 24)  # OK, left of Cancel at the bottom right
        deadline = min(time.monotonic() + 20, FINISH)
        clicks = 0
        while True:
            self.desktop.click(*target)
            clicks += 1
            try:
                wait_until(what, done, 1.5)
                log("OK clicked %d time(s)" % clicks)
                return
            except Failure:
                if time.monotonic() > deadline:
                    raise

    def plots_from_the_analysis(self):
        d = self.desktop
        d.keys("alt+a")
        analysis = d.wait_window(r"^Analiza rezultata - ")
        formats = range(len(FORMATS)) if self.cups else range(PRINTER)
        for index in formats:
            self.plot_from_the_analysis(analysis, index, "table")
        # A double-click on a run shows it with gnuplot once "Gnuplot-om" is chosen.
        self.click_in_analysis(analysis, WITH_GNUPLOT)
        for index in formats:
            self.plot_from_the_analysis(analysis, index, "run")
        d.activate(analysis)
        d.keys("Escape")
        d.wait_gone(r"^Analiza rezultata - ")

    def click_in_analysis(self, analysis, point, count=1):
        x, y, width, height = self.desktop.geometry(analysis)
        self.desktop.click(x + point[0] * width // ANALYSIS_TEMPLATE[0],
                           y + point[1] * height // ANALYSIS_TEMPLATE[1], count)

    def choose_output_format(self, analysis, index, title=None):
        """Sets the output format (and the title, when given) in the options dialog."""
        d = self.desktop
        d.activate(analysis)
        d.keys("alt+o")
        options = d.wait_window(r"^Gnuplot 2D i 3D opcije$")
        d.activate(options)
        if title:  # the focus starts in "Naslov"
            d.keys("ctrl+a")
            d.type(title)
        # The five radio buttons come right before "Prihvati", the last of the focus chain: two
        # steps back reach the last of them, pcl5; Up moves to the ones above it.
        d.keys("shift+Tab", "shift+Tab", *(["Up"] * (PRINTER - index)), "space", "Return")
        d.wait_gone(r"^Gnuplot 2D i 3D opcije$")

    def plot_from_the_analysis(self, analysis, index, what):
        """The table plot or the plot of the selected run (`what`) in one output format, answered
        with OK in the console; then the file it wrote, or the printed job."""
        d = self.desktop
        name, extension = FORMATS[index]
        stem = "tablica čćžšđ" if what == "table" else "vrsta čćžšđ"
        title = TABLE_TITLE if what == "table" else RUN_TITLE
        self.choose_output_format(analysis, index, TYPED_TITLE if what == "table" else None)
        printed = os.path.join(self.folder, "OUT.PRN")
        if index == PRINTER and os.path.exists(self.cups.captured):
            os.remove(self.cups.captured)
        d.activate(analysis)
        before = d.snapshot()
        if what == "table":
            d.keys("alt+g")
        else:
            self.click_in_analysis(analysis, FIRST_RUN, 2)
        picture = None
        if extension:
            save_title = r"^Odaberite \.%s izlaznu datoteku$" % extension
            save = d.wait_window(save_title)
            d.activate(save)
            d.type(stem + "." + extension)  # the dialog opens in the working folder
            d.keys("Return")
            d.wait_gone(save_title)
            picture = os.path.join(self.folder, stem + "." + extension)
        console, _, pid = self.new_gnuplot(before, analysis)
        self.click_ok(console, lambda: not alive(pid), "gnuplot to end after OK")
        if index == PRINTER:
            self.answer_printer_setup(before)
            captured = file_bytes(self.cups.captured)
            if captured != file_bytes(printed):
                raise Failure("the printer got other bytes than gnuplot's %s" % printed)
            picture = printed
        if d.window(r"^Analiza rezultata - ") != analysis:
            raise Failure("the analysis dialog has closed")
        if picture:
            if not os.path.exists(picture):
                raise Failure("no %s; the folder holds %s"
                              % (picture, sorted(os.listdir(self.folder))))
            data = file_bytes(picture)
            if name == "gif":  # no text to look for in a picture
                if not data.startswith(b"GIF8") or len(data) < 1000:
                    raise Failure("%s is no picture" % picture)
            elif title not in data:
                raise Failure("%s does not hold the title %r" % (picture, title))
        done = {"screen": "answered", "gif": "written", "printer": "printed, titled as on screen"}
        log("%s plot, %s: %s, with the analysis dialog open"
            % (what, name, done.get(name, "written, titled as on screen")))

    def answer_printer_setup(self, before):
        """Accepts the printer setup that follows gnuplot's end (the default printer, the
        capture queue) and waits for the printed job."""
        d = self.desktop

        def setup():
            return d.new_windows(before, r"(Ispiši|Print)$")
        dialog = wait_until("the printer setup", setup, 15)[0]
        d.activate(dialog)
        d.keys("Return")
        wait_until("the printer setup to close", lambda: dialog not in d.windows(), 10)
        wait_until("the printed job", lambda: os.path.exists(self.cups.captured), 20)

    def runs_from_the_selection(self):
        d = self.desktop
        # "Gnuplot" in "Prikaz rezultata": its radio buttons come right before "Prikaži
        # rezultate", "Pokreni evoluciju" and "Analiza", the last of the window's focus chain.
        d.activate(self.main)
        d.keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Down", "space")
        d.keys("alt+r")
        selection = d.wait_window(r"^Prikaz rezultata - ")
        d.activate(selection)
        # The focus is on the first list; "Prikaži odabrano" is the last of the focus chain.
        steps = {1: ("shift+Tab", "space"),
                 2: ("shift+Tab", "shift+Tab", "Down", "Tab", "Tab", "space")}  # "Vrsta" 2
        for run in (1, 2):
            d.activate(selection)
            before = d.snapshot()
            d.keys(*steps[run])
            try:
                console, _, pid = self.new_gnuplot(before, selection)
            except Failure as failure:
                raise Failure("run %d: %s; windows: %s"
                              % (run, failure, sorted(d.windows().values())))
            self.click_ok(console, lambda: not alive(pid), "gnuplot to end after OK")
            if d.window(r"^Prikaz rezultata - ") != selection:
                raise Failure("the selection dialog has closed")
            log("run %d plotted and answered with OK, with the selection dialog open" % run)
        # Once more, and the console closed from the window manager instead of an answer: its
        # gnuplot ends and takes its plot window along.
        d.activate(selection)
        before = d.snapshot()
        d.keys("space")
        console, plot, pid = self.new_gnuplot(before, selection)
        d.tool("wmctrl", "-i", "-c", str(console))
        wait_until("gnuplot to end with its console", lambda: not alive(pid), 10)
        wait_until("its plot window to close", lambda: plot not in d.windows(), 10)
        log("a console closed from the window manager: its gnuplot and its plot window are gone")
        d.activate(selection)
        d.keys("Escape")
        d.wait_gone(r"^Prikaz rezultata - ")

    def close_kelmo(self):
        d = self.desktop
        log("open before Kelmo closes: %s" % sorted(marked_processes(self.mark).values()))
        d.tool("wmctrl", "-i", "-c", str(self.main))
        try:
            self.kelmo.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("Kelmo did not end once its window was closed; windows: %s"
                          % sorted(d.windows().values()))
        if self.kelmo.returncode != 0:
            raise Failure("Kelmo ended with status %d" % self.kelmo.returncode)
        try:
            wait_until("no gnuplot of Kelmo's", lambda: not marked_processes(self.mark), 5)
            wait_until("no window", lambda: not d.windows(), 5)
        except Failure as failure:
            raise Failure("%s; processes: %s; windows: %s"
                          % (failure, sorted(marked_processes(self.mark).values()),
                             sorted(d.windows().values())))
        left = os.listdir(self.temporary)
        if left:  # a plot window's socket left there can stall a later plot for 30 s
            raise Failure("Kelmo left %s in the temporary folder" % sorted(left))
        log("Kelmo closed: no gnuplot process, no window and no temporary file of its own left")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelmo", required=True)
    parser.add_argument("--kelmo-run", required=True)
    parser.add_argument("--folder", default="Rezultati čćžšđ",
                        help="name of the folder that holds the output file and the plots")
    arguments = parser.parse_args()
    kelmo = os.path.abspath(arguments.kelmo)
    kelmo_run = os.path.abspath(arguments.kelmo_run)

    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="kelmo-desktop-")
    desktop = Desktop(work)
    mark = "%d-%d" % (os.getpid(), time.time_ns())
    status = 1
    session = None
    cups = None
    try:
        problem = desktop.start()
        if problem:
            log("SKIP: %s; this test needs an X server" % problem)
            return SKIP
        folder = os.path.join(work, arguments.folder)
        os.mkdir(folder)
        with open(os.path.join(folder, "serija.ul"), "w", encoding="ascii", newline="\r\n") as f:
            f.write(PARAMETERS)
        subprocess.run([kelmo_run, "--seed", "7", "--best-only", "--quiet",
                        "-u", "serija.ul", "-i", "serija.izl"], cwd=folder, check=True,
                       timeout=30)
        desktop.start_window_manager()
        cups = PrivateCups(work)
        problem = cups.start()
        if problem:
            log("the printer format is left out: %s" % problem)
            cups.stop()
            cups = None
        session = Session(desktop, folder, kelmo, mark, cups)
        session.start_kelmo()
        session.plots_from_the_analysis()
        session.runs_from_the_selection()
        session.close_kelmo()
        log("PASS in %.1f s" % (time.monotonic() - started))
        status = 0
    except (Failure, OSError, subprocess.SubprocessError) as failure:
        log("FAIL: %s" % failure)
        log("Kelmo's processes:\n" + process_report(mark))
        if session and session.log_path and os.path.exists(session.log_path):
            with open(session.log_path, errors="replace") as output:
                log("kelmo's output (last lines):\n" + "".join(output.readlines()[-30:]))
    finally:
        for pid in marked_processes(mark):
            os.kill(pid, signal.SIGKILL)
        desktop.stop()
        if cups:
            cups.stop()
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
