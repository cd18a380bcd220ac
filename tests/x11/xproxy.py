"""Stand-ins for an X display between the program and a real server: one that never answers,
one on a long link (every message held back a while each way), one whose link breaks."""

import os
import queue
import socket
import sys
import threading
import time
import weakref

# Room for the descriptors a message may carry: the toolkit hands the server its shared
# memory that way.
FDS_SPACE = socket.CMSG_SPACE(64 * 4)


class DisplayNumber:
    """A display number of the test's own, claimed as X servers claim theirs, so that no server
    or proxy started meanwhile takes it and nothing but the test answers on it: the abstract
    socket bound (a server that counts up for a free number, as -displayfd does, passes over
    it), then the lock file made with O_EXCL (a server given the number says it is taken, and by
    whom). With listen unset nobody answers there: a connection is refused at once. release()
    gives it back."""

    def __init__(self, listen=False, first=600, last=999):
        for number in range(first, last + 1):
            # A server that listens on the file socket alone (xtrace) binds no abstract one.
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind("\0/tmp/.X11-unix/X%d" % number)
            except OSError:
                listener.close()
                continue
            lock = "/tmp/.X%d-lock" % number
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError:
                listener.close()
                continue
            # The process that holds it, as X servers write theirs.
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            break
        else:
            raise RuntimeError("no free display number in %d-%d" % (first, last))
        self.number, self.lock, self.socket = number, lock, listener
        self.display = ":%d" % number
        # Files that go with the number: the lock, and what a user of it adds.
        self.files = [lock]
        # Given back at the latest when the test ends, also one whose tearDown never ran.
        self.release = weakref.finalize(self, _give_back, listener, self.files)
        if listen:
            listener.listen(8)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()


def _give_back(listener, files):
    listener.close()
    for path in files:
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass


def _close_passed_fds(ancillary):
    for level, kind, payload in ancillary:
        if (level, kind) == (socket.SOL_SOCKET, socket.SCM_RIGHTS):
            for i in range(0, len(payload) - len(payload) % 4, 4):
                os.close(int.from_bytes(payload[i:i + 4], sys.byteorder))


class ListeningDisplay:
    """A display number of the test's own that takes every connection and hands it to take(),
    on a thread of its own, until close()."""

    def __init__(self):
        self.number = DisplayNumber(listen=True)
        self.listener, self.display = self.number.socket, self.number.display
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            self.take(client)

    def take(self, client):
        raise NotImplementedError

    def close(self):
        # Shut down first: the thread blocked in accept lets go of the number only then.
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.number.release()


class DisplayProxy(ListeningDisplay):
    """A display at self.display that passes every connection on to server, each message held
    back latency seconds on its way in either direction, after the server has taken hold
    seconds to answer; with no server it takes connections and never answers. break_after
    cuts every link that many seconds after the first connection, as a link that is lost does;
    stop_taking() leaves the server's side of every link passing on and stops taking the
    program's, without a word, as a forwarder whose far end hung half-way does."""

    def __init__(self, server=None, latency=0.0, hold=0.0, break_after=None):
        self.server, self.latency, self.hold, self.break_after = server, latency, hold, break_after
        self.accepted, self.lock = [], threading.Lock()
        self.broken = threading.Event()
        self.deaf = threading.Event()
        self.programs = []  # the ends of the links the program writes to
        self.events = []  # how each link went, for a test that fails to say
        super().__init__()

    def take(self, client):
        with self.lock:
            first = not self.accepted
            self.accepted.append(client)
            self.programs.append(client)
            links = len(self.accepted)
        if first and self.break_after is not None:
            timer = threading.Timer(self.break_after, self.cut)
            timer.daemon = True
            timer.start()
        if self.server is not None:
            threading.Thread(target=self._pass_on, args=(client, links), daemon=True).start()

    def account(self):
        """What happened to the links so far, one line each."""
        with self.lock:
            return "; ".join(self.events) or "no link ended"

    def _note(self, text):
        with self.lock:
            self.events.append(text)

    def _pass_on(self, client, link):
        time.sleep(self.hold)
        if not self.broken.is_set():
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            with self.lock:
                self.accepted.append(upstream)
            try:
                upstream.connect("\0/tmp/.X11-unix/X" + self.server.display[1:])
            except OSError as error:
                self._note("link %d: the server could not be reached: %s" % (link, error))
                client.shutdown(socket.SHUT_RDWR)
                return
            for source, sink, way in ((client, upstream, "to the server"), (upstream, client, "to the program")):
                pending = queue.Queue()
                threading.Thread(target=self._read, args=(source, pending, "link %d %s" % (link, way)),
                                 daemon=True).start()
                threading.Thread(target=self._write, args=(sink, pending), daemon=True).start()

    def _read(self, source, pending, way):
        passed = 0
        try:
            while True:
                data, ancillary, flags, _ = source.recvmsg(65536, FDS_SPACE)
                if flags & socket.MSG_CTRUNC:
                    self._note("%s: descriptors lost after %d bytes" % (way, passed))
                if not data:
                    if self.deaf.is_set():
                        # Said nowhere: the program's writes fail, nothing else tells it.
                        self._note("%s: no longer taken after %d bytes" % (way, passed))
                        return
                    self._note("%s: ended after %d bytes" % (way, passed))
                    break
                passed += len(data)
                pending.put((time.monotonic() + self.latency, data, ancillary))
        except OSError as error:
            self._note("%s: %s after %d bytes" % (way, error, passed))
        pending.put(None)

    def _write(self, sink, pending):
        try:
            while True:
                item = pending.get()
                if item is None:
                    break
                due, data, ancillary = item
                time.sleep(max(0.0, due - time.monotonic()))
                fds = [(level, kind, payload) for level, kind, payload in ancillary]
                sent = sink.sendmsg([data], fds)
                if sent < len(data):
                    sink.sendall(data[sent:])
                _close_passed_fds(ancillary)
        except OSError:
            pass
        try:
            sink.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def stop_taking(self):
        self.deaf.set()
        self._shut(self.programs, socket.SHUT_RD)

    def cut(self):
        """Breaks every link, as a lost network or a killed forwarder does."""
        self.broken.set()
        self._shut(self.accepted, socket.SHUT_RDWR)

    def _shut(self, ends, how):
        with self.lock:
            ends = list(ends)
        for end in ends:
            try:
                end.shutdown(how)
            except OSError:
                pass

    def close(self):
        super().close()
        self.cut()
        with self.lock:
            for end in self.accepted:
                end.close()
