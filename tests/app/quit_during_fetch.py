#!/usr/bin/env python3
"""Quits the game while its remote-config fetch hangs on a server that takes the request and
never answers. The run must end cleanly and soon: exit 0, no sanitizer report, the fetch
cancelled while the game shuts down (not left to static destructors, which would let its
thread post into the main-thread queue after that is gone), and no waiting out its timeout.

Usage: quit_during_fetch.py GAME_BINARY
"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

FETCH_TIMEOUT = 60  # seconds the game would wait for an answer
QUIT_LIMIT = 30  # seconds the whole run may take: well under the fetch timeout


def main():
    game = sys.argv[1]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    port = server.getsockname()[1]
    asked = threading.Event()
    held = []

    def accept():
        while True:
            try:
                conn, _ = server.accept()
            except OSError:
                return
            held.append(conn)  # read nothing, answer nothing
            asked.set()

    threading.Thread(target=accept, daemon=True).start()
    with tempfile.TemporaryDirectory() as tmp:
        settings = os.path.join(tmp, "settings.json")
        with open(settings, "w") as f:
            json.dump({"remoteConfig": {"url": f"http://127.0.0.1:{port}/config.json",
                                        "timeoutSeconds": FETCH_TIMEOUT}}, f)
        # The run would go on for minutes: it is told to quit (SIGTERM, the quit path of a
        # closed window) only once the fetch has reached the server, however slowly a loaded
        # machine starts the game.
        run = subprocess.Popen([game, "--headless", "--frames", "1000000", "--settings", settings,
                                "--data-dir", os.path.join(tmp, "data")],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if asked.wait(QUIT_LIMIT):
            time.sleep(0.2)  # a few frames with the transfer in flight
        start = time.monotonic()
        run.send_signal(signal.SIGTERM)
        try:
            stdout, stderr = run.communicate(timeout=QUIT_LIMIT)
        except subprocess.TimeoutExpired:
            run.kill()
            run.communicate()
            print(f"FAILED: the game was still running {QUIT_LIMIT} s after it was told to quit "
                  f"(waiting out the {FETCH_TIMEOUT} s fetch?)")
            return 1
        elapsed = time.monotonic() - start
        log_file = os.path.join(tmp, "data", "ondrel.log")
        log = open(log_file).read() if os.path.exists(log_file) else ""
    server.close()
    for conn in held:
        conn.close()
    sys.stdout.write(stdout)
    sys.stdout.write(stderr)
    failures = []
    if not asked.is_set():
        failures.append("the game never asked the server: no fetch was in flight at the end")
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}")
    if "Sanitizer" in stderr:
        failures.append("a sanitizer reported a fault")
    lines = log.splitlines()
    cancelled = [i for i, line in enumerate(lines) if "fetch still running is cancelled" in line]
    stopped = [i for i, line in enumerate(lines) if "Ondrel stopped" in line]
    if not stopped:
        failures.append("the game never said it stopped")
    elif not cancelled or cancelled[0] > stopped[0]:
        failures.append("the fetch in flight was not cancelled before the game stopped")
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        return 1
    print(f"quit during a fetch: clean exit after {elapsed:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
