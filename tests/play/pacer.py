#!/usr/bin/env python3
"""Stands for a sound card: reads a FIFO at 44,100 stereo 16-bit frames a
second into a file, from a buffer of 4 KB (23 ms), as a card plays its buffer.

    pacer.py [--many] FIFO OUT [LOG]

The FIFO gets its small buffer before the player opens it (a pipe that ALSA
makes itself would hold 64 KB, a third of a second). Prints "ready" once the
player may open it; ends when the player closes it, or with --many stays
for the next player to open it, until it is killed. LOG gets a line for each
part taken: the time (time.monotonic()) and the byte offset of its start,
and at the end "gaps N MS": the times the card found nothing to play when a
part was due (the player late: a glitch), and how long it waited in all.
"""

import fcntl
import os
import sys
import time

F_SETPIPE_SZ = 1031
BYTES_PER_SECOND = 44100 * 4


def main():
    # A sound card keeps its time whatever else runs: the pacer asks for a
    # real-time priority where it may have one.
    try:
        lowest = os.sched_get_priority_min(os.SCHED_FIFO)
        os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(lowest))
    except (OSError, AttributeError):
        pass
    args = sys.argv[1:]
    many = args[:1] == ["--many"]
    if many:
        args = args[1:]
    fd = os.open(args[0], os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(fd, F_SETPIPE_SZ, 4096)
    out = open(args[1], "wb", buffering=0)
    log = open(args[2], "w", buffering=1) if len(args) > 2 else None
    print("ready", flush=True)
    start, total, paced = None, 0, 0
    gaps, waited, waiting = 0, 0.0, None
    while True:
        try:
            chunk = os.read(fd, 1024)
        except BlockingIOError:
            chunk = None
        if not chunk:
            if chunk == b"" and start is not None:
                if waiting is not None:
                    gaps -= 1  # the player had stopped: the end is no gap
                if not many:
                    break  # the player closed the device
                start, paced, waiting = None, 0, None  # the next player's time is its own
            if start is not None and waiting is None:
                waiting = time.monotonic()
                gaps += 1
            time.sleep(0.001)
            continue
        if waiting is not None:
            waited += time.monotonic() - waiting
            waiting = None
        now = time.monotonic()
        if start is None:
            start = now
        if log:
            log.write("%.6f %d\n" % (now, total))
        out.write(chunk)
        total += len(chunk)
        paced += len(chunk)
        ahead = paced / BYTES_PER_SECOND - (time.monotonic() - start)
        if ahead > 0:
            time.sleep(ahead)
    if log:
        log.write("gaps %d %.1f\n" % (gaps, waited * 1000))


if __name__ == "__main__":
    main()
