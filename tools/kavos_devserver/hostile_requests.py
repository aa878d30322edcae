#!/usr/bin/env python3
"""Hostile requests against the development server, bounded and on loopback only.

Starts kavos_devserver --primary (as `make devserver` does) on a free 127.0.0.1 port, signs two accounts
in by approving their pairing codes on its input, then sends a bounded number of hostile requests:
malformed JSON, arrays and numbers for bodies, members of the wrong type, nesting far past the reader's
limit, bodies larger than announced, forged and missing tokens, paths under every route. Every request
must be answered with a status below 500, and afterwards the server must still serve a signed-in account.
Exit status 0 when it held, 1 when it did not.

    tools/kavos_devserver/hostile_requests.py build/bin/kavos_devserver [--requests 300] [--seed 1]
"""
import argparse
import http.client
import json
import random
import re
import subprocess
import sys
import threading
import time

MOST_REQUESTS = 2000
LARGEST_BODY = 1 << 20

PATHS = [
    ("POST", "/messages/send"), ("POST", "/messages/consume"), ("POST", "/messages/edit"), ("POST", "/messages/recall"),
    ("POST", "/messages/edits/ack"), ("GET", "/messages/sync"), ("POST", "/devices/messages/send"),
    ("POST", "/groups"), ("POST", "/groups/g-1/invite"), ("POST", "/groups/g-1/send"), ("POST", "/groups/g-1/rename"),
    ("POST", "/groups/g-1/close"), ("POST", "/groups/g-1/remove"), ("POST", "/group-calls"), ("POST", "/group-calls/c/join"),
    ("POST", "/calls/signal"), ("GET", "/calls/sync"), ("POST", "/media/prepare"), ("PUT", "/media/srv-m"),
    ("POST", "/media/srv-m/multipart"), ("POST", "/social/media"), ("PUT", "/social/media/m1"),
    ("POST", "/social/spaces/circle-x/posts"), ("POST", "/social/posts/p1/mark"), ("POST", "/social/posts/p1/edit"),
    ("DELETE", "/social/posts/p1"), ("POST", "/social/circles/posts/p1/visibility"), ("POST", "/social/circles/privacy"),
    ("POST", "/showcase/photos"), ("POST", "/showcase/cover"), ("POST", "/social/games"), ("POST", "/social/games/room-1/action"),
    ("POST", "/collaboration/group/g-1/tasks"), ("POST", "/collaboration/direct/x/tasks"), ("POST", "/devices/x/revoke"),
    ("POST", "/messages/pins/x"), ("POST", "/users/profile"), ("POST", "/auth/devices/login"), ("GET", "/auth/devices/status"),
    ("POST", "/contacts/requests"), ("POST", "/push/register-token"), ("GET", "/nowhere/at/all"),
]

WRONG_TYPES = {"id": [1], "title": {"a": 1}, "user_id": 5, "message_id": [], "receiver_id": 7, "client_message_id": {},
               "ciphertext": 3, "body": 1, "kind": 2, "operation_id": [], "revision": "r", "envelopes": 4, "visibility": 5,
               "audience_ids": "all", "attachments": 6, "enabled": "on", "encrypted_size": "big", "size": -1,
               "client_media_id": 9, "game_id": 16, "options": 17, "action": 18, "deliveries": 19, "username": 20}


def hostile_bodies(rng):
    deep = rng.choice([70, 500, 5000])
    return [
        b'{"receiver_id": "x", ',
        b"[" * deep + b"]" * deep,
        (b'{"a":' * deep) + b"1" + (b"}" * deep),
        b"[1, 2, 3]",
        b"42",
        b'"text"',
        b"null",
        b"\xff\xfe\x00garbage",
        json.dumps(WRONG_TYPES).encode(),
        json.dumps({k: v for k, v in WRONG_TYPES.items() if rng.random() < 0.5}).encode(),
        b"x" * rng.choice([1000, 100_000, LARGEST_BODY]),
        b"",
    ]


class Server:
    def __init__(self, program):
        self.process = subprocess.Popen([program, "--primary", "--password", "hostile", "--port", "0"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.port = int(self.wait_for(r"listening on http://127\.0\.0\.1:(\d+)").group(1))

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def wait_for(self, pattern, after=0, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for line in self.lines[after:]:
                found = re.search(pattern, line)
                if found:
                    return found
            if self.process.poll() is not None:
                break
            time.sleep(0.02)
        raise RuntimeError("the server did not print %r; it printed:\n%s" % (pattern, "\n".join(self.lines[-20:])))

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def request(self, method, path, body=b"", token=None):
        # Loopback only: the connection goes nowhere else.
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        try:
            connection.request(method, path, body=body, headers=headers)
            answer = connection.getresponse()
            return answer.status, answer.read()
        finally:
            connection.close()

    def sign_in(self, name):
        login = json.dumps({"username": name, "password": "hostile", "public_key": "a2V5", "device_name": "desk",
                            "platform": "windows"}).encode()
        status, body = self.request("POST", "/auth/devices/login", login)
        if status != 200:
            raise RuntimeError("sign-in of %s answered %d" % (name, status))
        pending = json.loads(body)
        self.command("approve " + pending["pairing_code"])
        for _ in range(200):
            status, body = self.request("GET", "/auth/devices/status", token=pending["pending_token"])
            answer = json.loads(body)
            if answer.get("status") == "approved":
                return answer["token"]
            time.sleep(0.02)
        raise RuntimeError("the pairing of %s was not approved" % name)

    def stop(self):
        self.process.terminate()
        try:
            return self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="the kavos_devserver program (build/bin/kavos_devserver)")
    parser.add_argument("--requests", type=int, default=300, help="how many hostile requests (at most %d)" % MOST_REQUESTS)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    count = max(1, min(options.requests, MOST_REQUESTS))
    rng = random.Random(options.seed)
    server = Server(options.program)
    failures = []
    try:
        tokens = [server.sign_in("ana"), server.sign_in("ben")]
        server.request("POST", "/groups", json.dumps({"id": "g-1", "title": "tea"}).encode(), tokens[0])
        bodies = hostile_bodies(rng)
        for serial in range(count):
            method, path = rng.choice(PATHS)
            body = rng.choice(bodies)
            token = rng.choice(tokens + ["forged", None])
            try:
                status, answer = server.request(method, path, body, token)
            except (OSError, http.client.HTTPException) as error:
                failures.append("%d %s %s: no answer (%s)" % (serial, method, path, error))
                if server.process.poll() is not None:
                    break
                continue
            if status >= 500:
                failures.append("%d %s %s: %d %s" % (serial, method, path, status, answer[:200]))
        alive = server.process.poll() is None
        status, _ = server.request("GET", "/users/me", token=tokens[0]) if alive else (0, b"")
        if status != 200:
            failures.append("after the hostile requests the server %s" % ("answered %d" % status if alive else "was gone"))
    finally:
        code = server.stop()
    if code not in (0, None):
        failures.append("the server ended with %s" % code)
    for failure in failures:
        print(failure)
    print("%d hostile requests: %s" % (count, "the server held" if not failures else "%d failure(s)" % len(failures)))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
