#!/usr/bin/env python3
"""The windowed client under a virtual X server plays a short game and looks as headless.

Starts Xvfb on a free display and the reference server with a fast game clock, and runs the
windowed `housie --autoplay --games 1`: the robot player's presses and typing go through the
window's own event queue, and the test itself presses the back key with xdotool during the
game (the exit dialog must open and the robot closes it). When the winners are on screen the
X window is captured with ImageMagick and compared with the screenshot that the client's
headless renderer drew of the same frame.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402

# Share of pixels whose colour differs by more than 12 %: the window (OpenGL on a software
# rasteriser) and the headless renderer (SDL's software renderer) blend gradients and glyph
# edges a little differently (some 0.6 % of the pixels); a different screen differs in most.
SAME_SCREEN = 0.02


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--housie", required=True, help="the client executable")
    p.add_argument("--devserver", required=True, help="the devserver folder")
    p.add_argument("--scale", default="0.1", help="the server's HOUSIE_TIME_SCALE (default: 0.1)")
    p.add_argument("--work", help="folder for the run's files (default: a new temporary one, "
                   "removed after a pass)")
    args = p.parse_args()
    args.devserver = os.path.abspath(args.devserver)
    args.housie = os.path.abspath(args.housie)
    args.language = "en"
    return args


def start_xvfb(work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        e2e.stop(xvfb)
        sys.exit("Xvfb did not start: " + open(os.path.join(work, "xvfb.log")).read())
    return xvfb, ":" + number


def wait_for_line(path, pattern, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                if re.search(pattern, f.read(), re.M):
                    return True
        if process.poll() is not None:
            return False
        time.sleep(0.05)
    return False


def differing(a, b):
    """The share of pixels of two same-sized pictures that differ noticeably."""
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "12%", a, b, "null:"],
                          capture_output=True, text=True)
    size = subprocess.run(["identify", "-format", "%w %h", a], capture_output=True, text=True).stdout.split()
    m = re.match(r"\s*([0-9.e+]+)", done.stderr)
    if not m or len(size) != 2:
        sys.exit(f"compare failed: {done.stderr}")
    return float(m.group(1)) / (int(size[0]) * int(size[1]))


def main():
    args = parse_args()
    work = args.work or tempfile.mkdtemp(prefix="housie-window-")
    os.makedirs(work, exist_ok=True)
    content = e2e.one_language_content(args.devserver, "en", os.path.join(work, "content.json"))
    xvfb, display = start_xvfb(work)
    server, base_url, socket_url = e2e.start_server(args, work, content)
    transcript = os.path.join(work, "transcript.log")
    shots = os.path.join(work, "screenshots")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("HOUSIE_HEADLESS", None)
    # Under the address sanitizer, the X11, D-Bus and Mesa libraries that a window loads keep
    # a few allocations to the end; leaks are checked by the headless runs.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    problems = []
    client = subprocess.Popen(
        [args.housie, "--autoplay", "--games", "1", "--seconds", "240", "--window-size", "540x960",
         "--base-url", base_url, "--socket-url", socket_url,
         "--data-dir", os.path.join(work, "client-data"), "--log", transcript, "--screenshots", shots],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Housie$"], env=env,
                                capture_output=True, text=True, timeout=30).stdout.split()
        if not window:
            problems.append("no window named Housie")
        elif wait_for_line(transcript, r"^#### TIME RECIEVED :", client, 60):
            subprocess.run(["xdotool", "key", "--window", window[0], "Escape"], env=env, check=True)
        else:
            problems.append("the game's countdown never came")
        if window and wait_for_line(transcript, r"^Autoplay: winners on screen: ", client, 150):
            time.sleep(1.0)  # the key screenshot is queued the step after
            subprocess.run(["import", "-window", window[0], os.path.join(work, "window-winners.png")],
                           env=env, check=True)
        else:
            problems.append("the winners never came on screen")
        out, _ = client.communicate(timeout=120)
    finally:
        if client.poll() is None:
            client.kill()
        e2e.stop(server)
        e2e.stop(xvfb)
    print(out, end="")
    with open(transcript, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    if client.returncode != 0:
        problems.append(f"the client exited with {client.returncode}")
    for label in ["Autoplay: press NoButton", "#### CLAIM DATA SENT : ", "Autoplay: done after games: 1",
                  "Window: frames drawn: "]:
        if not any(line.startswith(label) for line in lines):
            problems.append(f'no line "{label}..."')
    for label in e2e.FAILURE_LINES + ["No window: ", "Window: no accelerated renderer"]:
        if any(line.startswith(label) for line in lines):
            problems.append(f'a line "{label}..."')
    drawn = [line for line in lines if line.startswith("Window: frames drawn: ")]
    if drawn:
        m = re.search(r"(\d+) of (\d+)", drawn[-1])
        if not m or int(m.group(1)) * 2 > int(m.group(2)):
            problems.append(f"most frames were drawn although nothing changed: {drawn[-1]}")
        print(drawn[-1])
    captured = os.path.join(work, "window-winners.png")
    names = sorted(os.listdir(shots)) if os.path.isdir(shots) else []
    headless = [os.path.join(shots, n) for n in names if n.endswith("-winners.png")]
    menu = [os.path.join(shots, n) for n in names if n.endswith("-menu.png")]
    if os.path.exists(captured) and headless and menu:
        same, other = differing(captured, headless[0]), differing(captured, menu[0])
        print(f"window against headless: {same:.2%} of the pixels differ for the same screen, "
              f"{other:.2%} against the menu")
        if same > SAME_SCREEN or other < 10 * same:
            problems.append(f"the window does not look like the headless screenshot ({same:.2%} differ)")
    else:
        problems.append("no window capture or headless screenshot to compare")
    for p in problems:
        print("FAILED:", p)
    if not problems and not args.work:
        subprocess.run(["rm", "-rf", work])
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
