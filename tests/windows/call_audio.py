#!/usr/bin/env python3
"""Plays a tone into each end of a call and measures what reaches the other end.

    call_audio.py [--bursts N] NAME=SERVER:HZ NAME=SERVER:HZ

Each end is a PulseAudio server of its own whose default source hears what is played into its sink "mic"
and whose default sink is "speaker" (wine_call starts them). Both ends play their own tone in bursts (0.3 s
of tone, 0.7 s of silence) into their "mic" at once, while the monitors of both "mic" and "speaker" are
recorded. A 10 ms frame carries a tone when the tone holds most of the frame's power and the frame is not
silent.

Prints, for each way, the frames of the far tone that reached the near loudspeaker and the delay: the
median, over the bursts heard, of the time from a burst's start in the far microphone to its start at the
near loudspeaker. Ends with 1 when a way received no frame.
"""
import math
import statistics
import subprocess
import sys
import threading
import time

RATE = 48000
FRAME = RATE // 100
BURST_ON = 0.3
BURST_PERIOD = 1.0
LEVEL = 0.3


def pulse(command, server, device):
    return [command, "--server", server, "--device", device, "--raw", "--format=s16le", f"--rate={RATE}",
            "--channels=1", "--latency-msec=10"]


class Recording:
    """A device's samples as they arrive, with the monotonic time its first sample was taken."""

    def __init__(self, server, device):
        self.samples = bytearray()
        self.start = None
        self.process = subprocess.Popen(pulse("parec", server, device), stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while True:
            chunk = self.process.stdout.read(FRAME * 2)
            if not chunk:
                return
            if self.start is None:
                self.start = time.monotonic() - len(chunk) / 2 / RATE
            self.samples += chunk

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join()

    def frames(self):
        count = len(self.samples) // 2 // FRAME
        values = memoryview(bytes(self.samples[:count * FRAME * 2])).cast("h")
        return [values[i * FRAME:(i + 1) * FRAME] for i in range(count)]


def tone_share(frame, hz):
    """The share of the frame's power at the frequency (Goertzel), and the frame's level (RMS, 0..1)."""
    coefficient = 2 * math.cos(2 * math.pi * hz / RATE)
    before = after = 0.0
    power = 0.0
    for value in frame:
        sample = value / 32768
        power += sample * sample
        before, after = sample + coefficient * before - after, before
    at = before * before + after * after - coefficient * before * after
    if power == 0:
        return 0.0, 0.0
    return min(1.0, 2 * at / (len(frame) * power)), math.sqrt(power / len(frame))


def onsets(recording, hz):
    """The frames that carry the tone, and the times the bursts start (a tone frame after 0.2 s without)."""
    carrying = []
    starts = []
    last = None
    for index, frame in enumerate(recording.frames()):
        share, level = tone_share(frame, hz)
        if share > 0.5 and level > 0.003:
            carrying.append(index)
            if last is None or index - last > 20:
                starts.append(recording.start + index * FRAME / RATE)
            last = index
    return carrying, starts


def bursts(hz, count):
    silence = b"\0\0" * int(RATE * (BURST_PERIOD - BURST_ON))
    on = int(RATE * BURST_ON)
    tone = b"".join(int(LEVEL * 32767 * math.sin(2 * math.pi * hz * i / RATE)).to_bytes(2, "little", signed=True)
                    for i in range(on))
    return (tone + silence) * count + silence


def main(arguments):
    count = 10
    if arguments[:1] == ["--bursts"]:
        count = int(arguments[1])
        arguments = arguments[2:]
    if len(arguments) != 2:
        sys.exit(__doc__)
    ends = []
    for argument in arguments:
        name, rest = argument.split("=", 1)
        server, hz = rest.rsplit(":", 1)
        ends.append({"name": name, "server": server, "hz": float(hz)})
    for end in ends:
        end["mic"] = Recording(end["server"], "mic.monitor")
        end["speaker"] = Recording(end["server"], "speaker.monitor")
    time.sleep(0.5)
    players = [subprocess.Popen(pulse("pacat", end["server"], "mic"), stdin=subprocess.PIPE) for end in ends]
    writers = [threading.Thread(target=lambda p=p, e=e: (p.stdin.write(bursts(e["hz"], count)), p.stdin.close()))
               for p, e in zip(players, ends)]
    for writer in writers:
        writer.start()
    for writer, player in zip(writers, players):
        writer.join()
        player.wait()
    time.sleep(1.0)
    for end in ends:
        end["mic"].stop()
        end["speaker"].stop()

    failed = False
    for near, far in ((ends[0], ends[1]), (ends[1], ends[0])):
        _, sent = onsets(far["mic"], far["hz"])
        received, heard = onsets(near["speaker"], far["hz"])
        delays = []
        for start in heard:
            before = [s for s in sent if s <= start + 0.05]
            if before and start - before[-1] < BURST_PERIOD:
                delays.append(start - before[-1])
        delay = f"{statistics.median(delays) * 1000:.0f} ms" if delays else "none"
        print(f"call_audio: {far['name']} -> {near['name']}: {len(received)} frames of {far['hz']:.0f} Hz received "
              f"({len(sent)} bursts sent, {len(heard)} heard), delay {delay}")
        failed = failed or not received
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
