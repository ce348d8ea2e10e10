#!/usr/bin/python3
"""The FTP server of the desktop tests: serves a folder to one account on the loopback address,
like "python3 -m pyftpdlib", and answers three names of no file in it:

  endless.tovo  bytes without end, at full speed, of no size the server tells
  trickle.tovo  three bytes a second, of no size the server tells
  dropped.tovo  64 KiB, then the server is gone (the connection drops)

Usage: ftp_test_server.py -i ADDRESS -p PORT -d FOLDER -u USER -P PASSWORD
"""
import argparse
import io
import os
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


class Stream(io.RawIOBase):
    """A file to read that the server makes up as it goes."""

    def __init__(self, name, kind):
        super().__init__()
        self.name = name
        self.kind = kind
        self.sent = 0

    def readable(self):
        return True

    def read(self, size=-1):
        if self.kind == "trickle":
            time.sleep(1)
            return b"abc"
        if self.kind == "dropped":
            if self.sent:
                time.sleep(0.3)   # the first part reaches the client first
                os._exit(3)
            self.sent = 65536
            return b"x" * self.sent
        return b"\0" * (size if size and size > 0 else 65536)


STREAMS = {"endless.tovo": "endless", "trickle.tovo": "trickle", "dropped.tovo": "dropped"}


class TestFS(AbstractedFS):
    def kind(self, path):
        return STREAMS.get(os.path.basename(path))

    def open(self, filename, mode):
        kind = self.kind(filename)
        return Stream(filename, kind) if kind else super().open(filename, mode)

    def isfile(self, path):
        return bool(self.kind(path)) or super().isfile(path)



class TestHandler(FTPHandler):
    def ftp_SIZE(self, path):
        # A stream has no size to tell: the client learns nothing before the data comes.
        if self.fs.kind(path):
            self.respond("502 No size for this file.")
            return
        super().ftp_SIZE(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-i", default="127.0.0.1")
    parser.add_argument("-p", type=int, required=True)
    parser.add_argument("-d", required=True)
    parser.add_argument("-u", required=True)
    parser.add_argument("-P", required=True)
    args = parser.parse_args()
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.u, args.P, args.d, perm="elr")
    handler = TestHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = TestFS
    handler.use_sendfile = False
    ThreadedFTPServer((args.i, args.p), handler).serve_forever()


if __name__ == "__main__":
    main()
