#!/usr/bin/env python3
"""The plots of Kelmo driven only from outside, as a person at a desktop drives them.

A real X server (Xvfb, on a display number it picks itself), a window manager (openbox), real
mouse clicks and keys (xdotool), the real gnuplot with its qt plot windows, and kelmo on a
series output written by kelmo-run. It checks that

  * from the analysis dialog, a gif plot is written once the console's OK is clicked, while the
    dialog is still open;
  * the console and gnuplot's plot window come up on top of the stacking order
    (_NET_CLIENT_LIST_STACKING), above the maximised main window and the open dialog;
  * from the run-selection dialog, two runs are plotted one after the other, each answered
    with OK, the dialog open all along; a third one's console, closed from the window manager,
    ends its gnuplot and its plot window;
  * once Kelmo is closed, no gnuplot process and no window of its own are left.

Every wait polls with a time limit; the whole test takes well under a minute. Exit status 77
(skipped) only when no X server can be started.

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
BUDGET = 55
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
        for tool in ("openbox", "xdotool", "wmctrl", "xprop", "xwininfo"):
            if not shutil.which(tool):
                raise Failure("%s is not installed (scripts/install-deps.sh)" % tool)
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until("the window manager",
                   lambda: "window id" in self.tool(
                       "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False), 15)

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

    def click(self, x, y):
        self.tool("xdotool", "mousemove", str(x), str(y), "click", "1")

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

    def __init__(self, desktop, folder, kelmo, mark):
        self.desktop = desktop
        self.folder = folder
        self.kelmo_path = kelmo
        self.mark = mark
        self.kelmo = None
        self.main = None
        self.log_path = None

    def start_kelmo(self):
        d = self.desktop
        env = dict(d.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_STYLE_OVERRIDE": "Fusion",
                    "QT_SCALE_FACTOR": "1", MARK_VARIABLE: self.mark})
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
            return [w for w, t in d.windows().items() if w not in before and re.match(pattern, t)]
        console = wait_until("the gnuplot console", lambda: new_window(r"Gnuplot \(\d+\)$"),
                             15)[0]
        plot = wait_until("gnuplot's plot window", lambda: new_window(r"Gnuplot window"), 15)[0]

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
        log("gnuplot %d: its console and its plot window are on top" % pid)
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

    def gif_from_the_analysis(self):
        d = self.desktop
        d.keys("alt+a")
        analysis = d.wait_window(r"^Analiza rezultata - ")
        # The output format gif, in the options dialog: its five radio buttons come right
        # before "Prihvati", the last of its focus chain; gif is the third.
        d.keys("alt+o")
        options = d.wait_window(r"^Gnuplot 2D i 3D opcije$")
        d.activate(options)
        d.keys("shift+Tab", "shift+Tab", "Up", "Up", "space", "Return")
        d.wait_gone(r"^Gnuplot 2D i 3D opcije$")
        d.activate(analysis)
        before = set(d.windows())
        d.keys("alt+g")
        save = d.wait_window(r"^Odaberite \.gif izlaznu datoteku$")
        d.activate(save)
        d.type("slika.gif")  # the dialog opens in the working folder
        d.keys("Return")
        d.wait_gone(r"^Odaberite \.gif izlaznu datoteku$")
        console, _, pid = self.new_gnuplot(before, analysis)
        gif = os.path.join(self.folder, "slika.gif")

        def written():
            try:
                with open(gif, "rb") as picture:
                    return picture.read(4) == b"GIF8" and not alive(pid)
            except OSError:
                return False
        self.click_ok(console, written, "the .gif after OK")
        if d.window(r"^Analiza rezultata - ") != analysis:
            raise Failure("the analysis dialog has closed")
        log("the .gif is written, with the analysis dialog open")
        d.activate(analysis)
        d.keys("Escape")
        d.wait_gone(r"^Analiza rezultata - ")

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
            before = set(d.windows())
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
        before = set(d.windows())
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
        log("Kelmo closed: no gnuplot process and no window of its own left")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelmo", required=True)
    parser.add_argument("--kelmo-run", required=True)
    parser.add_argument("--folder", default="plots",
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
        session = Session(desktop, folder, kelmo, mark)
        session.start_kelmo()
        session.gif_from_the_analysis()
        session.runs_from_the_selection()
        session.close_kelmo()
        log("PASS in %.1f s" % (time.monotonic() - started))
        status = 0
    except (Failure, OSError, subprocess.SubprocessError) as failure:
        log("FAIL: %s" % failure)
        if session and session.log_path and os.path.exists(session.log_path):
            with open(session.log_path, errors="replace") as output:
                log("kelmo's output (last lines):\n" + "".join(output.readlines()[-30:]))
    finally:
        for pid in marked_processes(mark):
            os.kill(pid, signal.SIGKILL)
        desktop.stop()
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
