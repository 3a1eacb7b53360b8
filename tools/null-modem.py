#!/usr/bin/env python3
"""Runs a command with pairs of the Wine prefix's COM ports joined by virtual null-modem cables.

    null-modem.py <wine prefix> <a>:<b> [<c>:<d> ...] -- <command...>

For each pair makes two pseudo-terminals in raw mode, points <prefix>/dosdevices/com<a> and com<b> at
their terminal ends and copies every byte written on one port to the other, both ways, while the
command runs. A test opens one end and plays the device on the other. The links are removed
afterwards and the command's exit status is returned. Ports are numbers (41 for COM41); each test
uses its own.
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


def relay(cables, stop):
    other = {}
    for a, b in cables:
        other[a], other[b] = b, a
    pending = {fd: b"" for fd in other}  # bytes waiting to be written to that master
    while not stop.is_set():
        wanted_writes = [fd for fd, data in pending.items() if data]
        readable, writable, _ = select.select(list(other), wanted_writes, [], 0.1)
        for fd in readable:
            try:
                data = os.read(fd, 4096)
            except (BlockingIOError, OSError):
                continue
            pending[other[fd]] += data
        for fd in writable:
            try:
                written = os.write(fd, pending[fd])
            except (BlockingIOError, OSError):
                continue
            pending[fd] = pending[fd][written:]


def main(argv):
    if "--" not in argv[2:]:
        sys.stderr.write(__doc__)
        return 2
    separator = argv.index("--", 2)
    prefix, pairs, command = argv[1], argv[2:separator], argv[separator + 1:]
    try:
        ports = [port for pair in pairs for port in pair.split(":")]
        if not pairs or not command or len(ports) != 2 * len(pairs) or not all(p.isdigit() for p in ports):
            raise ValueError
    except ValueError:
        sys.stderr.write(__doc__)
        return 2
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
        masters = [end[0] for end in ends]
        cables = list(zip(masters[0::2], masters[1::2]))
        worker = threading.Thread(target=relay, args=(cables, stop), daemon=True)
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
