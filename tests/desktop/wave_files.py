"""A made file checked twice: byte by byte against the silent WAVE file of
that format and length (its header built here field by field), and as
libsndfile reads it."""

import ctypes
import struct


CHUNK = 1 << 20


def expected_header(seconds, rate, bits, channels):
    block_align = bits // 8 * channels
    data_size = rate * block_align * seconds
    return (b"RIFF" + struct.pack("<I", data_size + 36) + b"WAVEfmt "
            + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * block_align, block_align, bits)
            + b"data" + struct.pack("<I", data_size)), data_size


def content_problem(path, seconds, rate=8000, bits=8, channels=1):
    """None when the file holds, byte by byte, the header of that format and
    length followed by its silence, else what differs."""
    header, data_size = expected_header(seconds, rate, bits, channels)
    silence = (b"\x80" if bits == 8 else b"\x00") * CHUNK
    with open(path, "rb") as made:
        if made.read(len(header)) != header:
            return "the header is not that of %d s at %d Hz, %d-bit, %d channel(s)" % (
                seconds, rate, bits, channels)
        left = data_size
        while left:
            piece = made.read(min(left, CHUNK))
            if piece != silence[:len(piece)] or not piece:
                return "the data is not %d bytes of silence" % data_size
            left -= len(piece)
        if made.read(1):
            return "bytes follow the data"
    return None


class _Info(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int),
                ("channels", ctypes.c_int), ("format", ctypes.c_int),
                ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


_SNDFILE = ctypes.CDLL("libsndfile.so.1")
_SNDFILE.sf_open.restype = ctypes.c_void_p
_SNDFILE.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(_Info)]
_SNDFILE.sf_close.argtypes = [ctypes.c_void_p]
_SNDFILE.sf_read_short.restype = ctypes.c_int64
_SNDFILE.sf_read_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_int64]
_SNDFILE.sf_strerror.restype = ctypes.c_char_p
_SNDFILE.sf_strerror.argtypes = [ctypes.c_void_p]
_READ = 0x10
_WAV, _PCM_U8, _PCM_16 = 0x010000, 0x0005, 0x0002


def sndfile_problem(path, seconds, rate=8000, bits=8, channels=1):
    """None when libsndfile reads the file as that silent WAVE file, else
    what it found instead."""
    info = _Info()
    sound = _SNDFILE.sf_open(path.encode(), _READ, ctypes.byref(info))
    if not sound:
        return "libsndfile cannot open it: " + _SNDFILE.sf_strerror(None).decode()
    try:
        found = (info.samplerate, info.channels, info.frames, info.format)
        wanted = (rate, channels, rate * seconds, _WAV | (_PCM_U8 if bits == 8 else _PCM_16))
        if found != wanted:
            return "libsndfile reads (rate, channels, frames, format) %r, not %r" % (found, wanted)
        left = info.frames * info.channels
        samples = (ctypes.c_short * CHUNK)()
        silence = bytes(ctypes.sizeof(samples))
        while left:
            count = _SNDFILE.sf_read_short(sound, samples, min(left, CHUNK))
            if count <= 0:
                return "libsndfile reads fewer samples than the header promises"
            # Compared as bytes, not sample by sample: files reach gigabytes.
            if ctypes.string_at(samples, 2 * count) != silence[:2 * count]:
                return "libsndfile reads samples that are not silence"
            left -= count
        return None
    finally:
        _SNDFILE.sf_close(sound)


if __name__ == "__main__":
    # python3 wave_files.py FILE SECONDS RATE BITS CHANNELS: checks a file
    # made outside these tests both ways; prints what differs and fails.
    import sys
    made, numbers = sys.argv[1], [int(value) for value in sys.argv[2:]]
    problem = content_problem(made, *numbers) or sndfile_problem(made, *numbers)
    if problem:
        sys.exit("%s: %s" % (made, problem))
