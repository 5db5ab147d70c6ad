#!/usr/bin/env python3
"""Watches the working-state frames of a controller (or zrx-emu --tcp) and prints a line each
time its phase or step changes: the time, phase ("КК" for 0), step and seconds into the step.

    scripts/emu-watch.py 127.0.0.1:40123 --seconds 120
"""
import argparse
import socket
import sys
import time


def frames(sock):
    buffer = b""
    while True:
        chunk = sock.recv(4096)
        if not chunk:
            return
        buffer += chunk
        while True:
            start = buffer.find(b"\xD3")
            if start < 0:
                buffer = b""
                break
            buffer = buffer[start:]
            if len(buffer) < 2:
                break
            n = buffer[1]
            if len(buffer) < n + 3:
                break
            frame, rest = buffer[: n + 3], buffer[n + 3 :]
            if n and sum(frame[:-1]) & 0xFF == frame[-1]:
                yield frame
                buffer = rest
            else:
                buffer = buffer[1:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("endpoint", help="УЗЕЛ:ПОРТ")
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    host, port = args.endpoint.rsplit(":", 1)
    deadline = time.monotonic() + args.seconds
    last = None
    with socket.create_connection((host, int(port)), timeout=5) as sock:
        for frame in frames(sock):
            if frame[2] != 0x00 or len(frame) < 8:
                continue
            phase, step, seconds = frame[4], frame[5], frame[6]
            if (phase, step) != last:
                name = "Ф%d" % phase if phase else "КК"
                print("%s  %-4s шаг %d  (%d с в шаге)" % (time.strftime("%H:%M:%S"), name, step, seconds), flush=True)
                last = (phase, step)
            if time.monotonic() > deadline:
                return 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
