#!/usr/bin/env python3
"""Plays the real client against the real reference server and checks that they agree.

Starts the devserver on free loopback ports with a fast game clock, a fresh data folder and
only the quiz of one language, runs `housie --headless --autoplay --games 1` through
registration, the sponsors, a whole game and the winners, then checks the client's
transcript against the server's log and database. Exits 0 when every check holds, 1 with the
failed checks listed otherwise (a missing font is one of them).
"""
import argparse
import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unicodedata

PLAYER = "Autoplay Bot"

# Lines every autoplayed whole game writes: each label must start at least one line.
FIXED_LINES = [
    "Scene loaded: SplashScreen",
    "Scene loaded: MainMenuScene",
    "Scene loaded: MainGameScene",
    "Firebase Messaging Initialized",
    "#### GET VERSION : ",
    "#### REGISTRATION REQUEST : ",
    "#### PROFILE Response: ",
    "#### DEVICE TOKEN REQUEST: ",
    "#### DEVICE TOKEN Response: ",
    "#### SPONSERS Response: ",
    "#### Image Download completed",
    "#### GET ROOM DETAILS : ",
    "data : ",
    "#### TIME RECIEVED :",
    "#### STARTING MUSIC FLAG RECIEVED :",
    "#### QUESTION RECIEVED :",
    "#### ANSWER RECIEVED :",
    "#### ONLINE PLAYER : ",
    "### CHECKING",
    "#### REQUESTED CLAIM RESPONSE: ",
    "#### CLAIM DATA SENT : ",
    "#### GET CLAIMED USER DATA : ",
    "#### showgameverscreen",
    "#### Response GET WINNER LIST : ",
    # back at the menu after the game, the stored profile is looked up
    "#### GET USER DETAILS REQUEST : ",
    "#### GET USER DETAILS RESPONSE : ",
    "Autoplay: done after games: 1",
]
# Lines of the push service's token, which a browser does not have.
PUSH_LINES = ("Firebase Messaging Initialized", "#### DEVICE TOKEN REQUEST: ", "#### DEVICE TOKEN Response: ")
# Lines of a claim, which a game that the network cut cost its patterns may not have.
CLAIM_LINES = ("#### REQUESTED CLAIM RESPONSE: ", "#### CLAIM DATA SENT : ")
# Lines that mean the two sides did not understand each other.
FAILURE_LINES = [
    "#### Event ignored",
    "#### Event handler failed",
    "#### Could not read the answer of",
    "Frame task failed",
    "Fonts: no font named",
    "Fonts: cannot open",
    "Screenshots: cannot",
]


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--housie", help="the client executable (required unless --check-only)")
    p.add_argument("--devserver", required=True, help="the devserver folder")
    p.add_argument("--check-only", action="store_true",
                   help="run no game: check the run already in --work (transcript.log, server.log, "
                   "server-data/, client-data/prefs.json, screenshots/, client.out), as the "
                   "browser test leaves it")
    p.add_argument("--no-push", action="store_true",
                   help="the client had no push service (a browser): no token lines are expected")
    p.add_argument("--cut", metavar="FROM:TO",
                   help="lines FROM to TO of the transcript (from 1) were written while the network "
                   "was cut: a transfer that failed there is not a fault")
    p.add_argument("--language", default="en", choices=["en", "gu", "hi"],
                   help="language of the one quiz the server plays (default: en)")
    p.add_argument("--scale", default=os.environ.get("HOUSIE_E2E_TIME_SCALE", "0.1"),
                   help="the server's HOUSIE_TIME_SCALE (default: 0.1, or $HOUSIE_E2E_TIME_SCALE)")
    p.add_argument("--work", help="folder for the run's files (default: a new temporary one, "
                   "removed after a pass)")
    p.add_argument("--font", help="with --language gu/hi: the room's font; the run fails when it "
                   "is missing or the answer on screen is drawn in the Latin fallback")
    args = p.parse_args()
    if args.cut and not re.fullmatch(r"\d+:\d+", args.cut):
        p.error("--cut takes FROM:TO, two line numbers")
    if args.check_only != (args.housie is None):
        p.error("give either --housie or --check-only (with --work)")
    if args.check_only and not args.work:
        p.error("--check-only needs --work")
    args.devserver = os.path.abspath(args.devserver)
    if args.housie:
        args.housie = os.path.abspath(args.housie)
    return args


def start_server(args, work, content):
    env = dict(os.environ, HOUSIE_HOST="127.0.0.1", HOUSIE_HTTP_PORT="0", HOUSIE_SOCKET_PORT="0",
               HOUSIE_DATA_DIR=os.path.join(work, "server-data"), HOUSIE_TIME_SCALE=args.scale,
               HOUSIE_CONTENT=content)
    log = open(os.path.join(work, "server.log"), "w")
    # A countdown of about 22 s of wall time: the client, which spends some 12 s on the menu
    # and the sponsors, is in the room before it ends.
    env["HOUSIE_COUNTDOWN"] = str(max(30, round(22 / float(args.scale))))
    launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "devserver.js")
    server = subprocess.Popen(["node", launcher],
                              cwd=args.devserver, env=env, stdout=log, stderr=subprocess.STDOUT,
                              start_new_session=True)
    ready = re.compile(r"devserver ready: REST (\S+) Socket\.IO (\S+)")
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        with open(log.name) as f:
            m = ready.search(f.read())
        if m:
            return server, m.group(1), m.group(2)
        if server.poll() is not None:
            break
        time.sleep(0.05)
    stop(server)
    sys.exit("devserver did not start:\n" + open(log.name).read())


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def one_language_content(devserver, language, path):
    """The server's content with only the quiz of `language`. In a Gujarati or Hindi room the
    questions whose answers are only digits are left out: the client draws digits as ASCII in
    every font, so such an answer on screen could not tell the room's font from the fallback."""
    with open(os.path.join(devserver, "content", "seed.json")) as f:
        content = json.load(f)
    content["rooms"] = [r for r in content["rooms"] if r["language"] == language]
    if language != "en":
        for room in content["rooms"]:
            room["questions"] = [q for q in room["questions"]
                                 if any(unicodedata.category(c)[0] == "L" for c in q["answer"])]
    with open(path, "w") as f:
        json.dump(content, f, ensure_ascii=False)
    return path


def replies(lines, label):
    """The JSON replies written after `label`, parsed (unreadable ones as None)."""
    out = []
    for line in lines:
        if line.startswith(label):
            try:
                out.append(json.loads(line[len(label):]))
            except ValueError:
                out.append(None)
    return out


# Where the answer label sits in a 540 x 960 screenshot of the game: x, y, width, height.
ANSWER_BOX = (35, 270, 470, 60)
# The font drawn in place of one that is missing.
FALLBACK_FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"


def magick(*args):
    subprocess.run(["convert", *args], check=True, capture_output=True)


def glyph_distance(shot, text, font, work, tag):
    """How far the answer text in `shot` is from `text` drawn in `font`: both are cut to their
    ink, scaled to one size and reduced to black and white, then compared (RMSE, 0 to 1)."""
    x, y, w, h = ANSWER_BOX
    ink = ["-colorspace", "gray", "-threshold", "60%", "-trim", "+repage", "-resize", "240x48!"]
    seen = os.path.join(work, "answer-seen.png")
    drawn = os.path.join(work, f"answer-{tag}.png")
    magick(shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", *ink, seen)
    label = text.replace("\\", "\\\\").replace("%", "%%")
    magick("-background", "white", "-fill", "black", "-font", font, "-pointsize", "72",
           "label:" + label, *ink, drawn)
    done = subprocess.run(["compare", "-metric", "RMSE", seen, drawn, "null:"],
                          capture_output=True, text=True)
    m = re.search(r"\(([0-9.e+-]+)\)", done.stderr)
    return float(m.group(1)) if m else 1.0


def check_own_font(work, lines, font, fallback=FALLBACK_FONT):
    """Problems if the answer on screen looks more like the fallback font than like `font`."""
    shown = "Autoplay: answer on screen: "
    texts = [line[len(shown):] for line in lines if line.startswith(shown)]
    shots = sorted(n for n in os.listdir(os.path.join(work, "screenshots")) if n.endswith("-answer.png"))
    if not texts or not shots:
        return ["no answer key screen to look at the font of"]
    shot = os.path.join(work, "screenshots", shots[0])
    own = glyph_distance(shot, texts[0], font, work, "font")
    latin = glyph_distance(shot, texts[0], fallback, work, "fallback")
    print(f"answer text against {os.path.basename(font)}: {own:.3f}, "
          f"against {os.path.basename(fallback)}: {latin:.3f}")
    return [] if own < latin else [f"the answer is drawn like {fallback}, not {font}"]


def check(args, work, client_rc, client_out):
    problems = []

    def expect(ok, what):
        if not ok:
            problems.append(what)
        return ok

    with open(os.path.join(work, "transcript.log"), encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    with open(os.path.join(work, "server.log"), encoding="utf-8", errors="replace") as f:
        server_log = f.read()
    expect(client_rc == 0, f"the client exited with {client_rc}")
    claimed = any(line.startswith("#### REQUESTED CLAIM RESPONSE: ") for line in lines)
    for label in FIXED_LINES:
        if args.no_push and label in PUSH_LINES:
            continue
        if args.cut and not claimed and label in CLAIM_LINES:
            continue  # see the claims below
        expect(any(line.startswith(label) for line in lines), f'no line "{label}..."')
    # A transfer cut off with the network is reported, and the client carries on: not a fault.
    uncut = lines
    if args.cut:
        first, last = (int(n) for n in args.cut.split(":"))
        uncut = lines[:first - 1] + lines[last:]
        cut_off = [line for line in lines[first - 1:last] if line.startswith("#### Could not read the answer of")]
        if cut_off:
            print(f"while the network was cut: {len(cut_off)} transfer(s) failed, first: {cut_off[0]}")
    for label in FAILURE_LINES:
        bad = [line for line in uncut if line.startswith(label)]
        expect(not bad, f'{len(bad)} line(s) "{label}...", first: {bad[:1]}')
    for label in ("#### GET ROOM DETAILS : ", "#### REQUESTED CLAIM RESPONSE: ",
                  "#### GET CLAIMED USER DATA : ", "#### Response GET WINNER LIST : ",
                  "#### PROFILE Response: ", "#### GET USER DETAILS RESPONSE : "):
        expect(None not in replies(uncut, label), f'an unreadable reply after "{label}"')

    rooms = [r for r in replies(lines, "#### GET ROOM DETAILS : ") if r and r.get("error") == "false"]
    if not expect(len(rooms) == 1, f"{len(rooms)} rooms opened, not 1"):
        return problems
    room = rooms[0]["body"]
    expect(room.get("language") == args.language, f"room language {room.get('language')!r}")
    questions = len(room.get("questions", []))
    # What the client showed: the question box counts up to the room's last question.
    marks = sum(1 for line in lines if line.startswith("Autoplay: press Cell"))
    expect(marks > 0, "no cell was ever marked: thrown answers never matched the ticket")

    granted = [r for r in replies(lines, "#### REQUESTED CLAIM RESPONSE: ") if r and r.get("error") == "false"]
    # Answers thrown while the network was cut come back in a burst, each cell enabled only
    # until the next question: the marks they cost may leave no pattern to claim.
    if granted or not args.cut:
        expect(granted, "no claim was granted")
        expect(any(line.startswith("#### CLAIM DATA SENT : ") for line in lines)
               and "claim notice from" in server_log, "the claim notice is not in both logs")
    else:
        print("no claim was granted: the marks the network cut cost left no pattern")

    db = sqlite3.connect(os.path.join(work, "server-data", "housie.sqlite"))
    players = db.execute("SELECT id, user_name, user_points FROM players").fetchall()
    if not expect(len(players) == 1 and players[0][1] == PLAYER, f"players on the server: {players}"):
        return problems
    player_id, _, server_points = players[0]
    # What the client showed: the question box counts from 1 to the last question thrown (a
    # Full House ends the game early).
    (thrown,) = db.execute("SELECT MAX(q_no) FROM throws WHERE room_id = ? AND question_thrown_at IS NOT NULL",
                           (int(room["room_id"]),)).fetchone()
    shown = "Autoplay: question on screen: "
    boxes = [line[len(shown):] for line in lines if line.startswith(shown)]
    expect(boxes[-1:] == [f"{thrown}/{questions}"],
           f"the last question box shown was {boxes[-1:]}, the last question thrown {thrown} of {questions}")
    expect(boxes[:1] == [f"1/{questions}"], f"the first question box shown was {boxes[:1]}")
    # Nothing the room threw was lost on the way (the browser test cuts the network mid-game).
    for event, label, field in (("question", "#### QUESTION RECIEVED :", "q_no"),
                                ("answer", "#### ANSWER RECIEVED :", "a_no")):
        got = {str(r.get(field)) for r in replies(lines, label) if isinstance(r, dict)}
        sent = {str(n) for (n,) in db.execute(
            f"SELECT q_no FROM throws WHERE room_id = ? AND {event}_thrown_at IS NOT NULL",
            (int(room["room_id"]),))}
        expect(sent <= got, f"{event}s thrown but never received: {sorted(sent - got, key=int)}")
    claims = db.execute(
        "SELECT c.master_rule_id, c.points, r.rule_name FROM claims c JOIN rules r USING (master_rule_id)"
        " WHERE c.player_id = ? AND c.room_id = ? ORDER BY c.id",
        (player_id, int(room["room_id"]))).fetchall()
    expect(len(claims) == len(granted), f"{len(granted)} claims granted to the client, {len(claims)} stored")
    running = 0
    for (rule, points, _), reply in zip(claims, granted):
        running += points
        body = reply.get("body", {})
        expect(body.get("master_rule_id") == str(rule) and body.get("user_points") == str(running),
               f"granted claim {body} but the server stored rule {rule} for a total of {running}")
    expect(server_points == running, f"server points {server_points}, claims add up to {running}")

    with open(os.path.join(work, "client-data", "prefs.json")) as f:
        prefs = json.load(f)
    stored = json.loads(prefs.get("USER_KEY", "{}")).get("body", {})
    expect(stored.get("user_points") == str(server_points) and stored.get("user_name") == PLAYER,
           f"stored profile {stored} against {server_points} points on the server")

    winners = [line for line in lines if line.startswith("Autoplay: winners on screen: ")]
    expect(winners and all(name in winners[-1] for (_, _, name) in claims) and (PLAYER in winners[-1] or not claims),
           f"the winners on screen {winners[-1:]} do not name {PLAYER} for {[c[2] for c in claims]}")
    for key in ("menu", "sponsor", "question", "answer", "claim-board", "winners"):
        expect(any(n.endswith(f"-{key}.png") for n in os.listdir(os.path.join(work, "screenshots"))),
               f"no screenshot of the key screen {key}")
    expect("contact sheet: " in client_out, "no contact sheet was written")
    if args.font:
        problems += check_own_font(work, lines, args.font)
    return problems


def check_only(args):
    """Checks a run left in args.work by another driver (the browser test)."""
    out_file = os.path.join(args.work, "client.out")
    client_out = open(out_file, encoding="utf-8").read() if os.path.exists(out_file) else ""
    problems = check(args, args.work, 0, client_out)
    for p in problems:
        print("FAILED:", p)
    if not problems:
        print("the transcript agrees with the server's log and database")
    return 1 if problems else 0


def main():
    args = parse_args()
    if args.check_only:
        return check_only(args)
    if args.font and not os.path.exists(args.font):
        print(f"FAILED: the font {args.font} is missing; tools/fonts/generate.py builds it")
        return 1
    work = args.work or tempfile.mkdtemp(prefix="housie-e2e-")
    os.makedirs(work, exist_ok=True)
    content = one_language_content(args.devserver, args.language, os.path.join(work, "content.json"))
    server, base_url, socket_url = start_server(args, work, content)
    started = time.monotonic()
    try:
        client = subprocess.run(
            [args.housie, "--headless", "--autoplay", "--games", "1", "--seconds", "240",
             "--base-url", base_url, "--socket-url", socket_url,
             "--data-dir", os.path.join(work, "client-data"),
             "--log", os.path.join(work, "transcript.log"),
             "--screenshots", os.path.join(work, "screenshots")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=300)
    finally:
        stop(server)
    print(client.stdout, end="")
    print(f"whole run: {time.monotonic() - started:.1f} s; files in {work}")
    problems = check(args, work, client.returncode, client.stdout)
    for p in problems:
        print("FAILED:", p)
    if not problems and not args.work:
        subprocess.run(["rm", "-rf", work])
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
