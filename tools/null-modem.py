#!/usr/bin/env python3
"""Runs a command with two of the Wine prefix's COM ports joined by a virtual null-modem cable.

    null-modem.py <wine prefix> <port a> <port b> -- <command...>

Makes two pseudo-terminals in raw mode, points <prefix>/dosdevices/com<a> and com<b> at their
terminal ends and copies every byte written on one port to the other, both ways, while the command
runs. A test opens one end and plays the device on the other. The links are removed afterwards and
the command's exit status is returned. Ports are numbers (41 for COM41); each test uses its own.
"""
import os
import select
import subprocess
import sys
import threading
import tty


def make_end():
    master, terminal = os.openpty()
    # Raw, so that bytes pass unchanged and nothing is echoed back into the cable.
    tty.setraw(terminal)
    os.set_blocking(master, False)
    return master, terminal, os.ttyname(terminal)


def relay(masters, stop):
    a, b = masters
    pending = {a: b"", b: b""}  # bytes waiting to be written to that master
    while not stop.is_set():
        wanted_writes = [fd for fd, data in pending.items() if data]
        readable, writable, _ = select.select([a, b], wanted_writes, [], 0.1)
        for fd in readable:
            try:
                data = os.read(fd, 4096)
            except (BlockingIOError, OSError):
                continue
            pending[b if fd == a else a] += data
        for fd in writable:
            try:
                written = os.write(fd, pending[fd])
            except (BlockingIOError, OSError):
                continue
            pending[fd] = pending[fd][written:]


def main(argv):
    if len(argv) < 6 or argv[4] != "--":
        sys.stderr.write(__doc__)
        return 2
    prefix, ports, command = argv[1], (argv[2], argv[3]), argv[5:]
    dosdevices = os.path.join(prefix, "dosdevices")
    ends = [make_end() for _ in ports]
    links = []
    try:
        for port, (_, _, name) in zip(ports, ends):
            link = os.path.join(dosdevices, "com" + port)
            if os.path.lexists(link):
                os.unlink(link)
            os.symlink(name, link)
            links.append(link)
        stop = threading.Event()
        worker = threading.Thread(target=relay, args=([e[0] for e in ends], stop), daemon=True)
        worker.start()
        status = subprocess.call(command)
        stop.set()
        worker.join()
        return status
    finally:
        for link in links:
            if os.path.islink(link):
                os.unlink(link)
        for master, terminal, _ in ends:
            os.close(master)
            os.close(terminal)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
