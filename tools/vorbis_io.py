"""Ogg Vorbis files from float samples and back, through the Vorbis and Ogg libraries the game's
mixer already links (libvorbisenc2, libvorbisfile3, libogg0 from Debian), reached with ctypes so
the sound generator needs nothing beyond Python's standard library.

    encode(path, samples, rate, quality=0.5)   mono floats in [-1, 1]; returns the bytes written
    decode(path) -> (samples, rate)             mono (the first channel) floats
"""
import array
import ctypes

_enc = ctypes.CDLL("libvorbisenc.so.2")
_vorbis = ctypes.CDLL("libvorbis.so.0")
_ogg = ctypes.CDLL("libogg.so.0")
_file = ctypes.CDLL("libvorbisfile.so.3")


class _Page(ctypes.Structure):
    _fields_ = [("header", ctypes.POINTER(ctypes.c_ubyte)), ("header_len", ctypes.c_long),
                ("body", ctypes.POINTER(ctypes.c_ubyte)), ("body_len", ctypes.c_long)]


def _opaque(size):
    # the libraries only ever see these through pointers; the sizes are generous upper bounds
    return ctypes.create_string_buffer(size)


_vorbis.vorbis_analysis_buffer.restype = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))
_enc.vorbis_encode_init_vbr.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_long, ctypes.c_float]
_vorbis.vorbis_comment_add_tag.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
_ogg.ogg_stream_init.argtypes = [ctypes.c_void_p, ctypes.c_int]
_file.ov_pcm_total.restype = ctypes.c_int64
_file.ov_pcm_total.argtypes = [ctypes.c_void_p, ctypes.c_int]
_file.ov_read_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.POINTER(ctypes.c_float))),
                                ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
_file.ov_read_float.restype = ctypes.c_long
_file.ov_fopen.argtypes = [ctypes.c_char_p, ctypes.c_void_p]


class _VorbisInfo(ctypes.Structure):
    _fields_ = [("version", ctypes.c_int), ("channels", ctypes.c_int), ("rate", ctypes.c_long),
                ("bitrate_upper", ctypes.c_long), ("bitrate_nominal", ctypes.c_long),
                ("bitrate_lower", ctypes.c_long), ("bitrate_window", ctypes.c_long),
                ("codec_setup", ctypes.c_void_p)]


_file.ov_info.restype = ctypes.POINTER(_VorbisInfo)
_file.ov_info.argtypes = [ctypes.c_void_p, ctypes.c_int]


def encode(path, samples, rate, quality=0.5, serial=0x0571):
    """Writes mono `samples` (floats) as an Ogg Vorbis file; the same input gives the same bytes."""
    vi, vc, vd, vb, os_ = _opaque(256), _opaque(256), _opaque(1024), _opaque(1024), _opaque(4096)
    _vorbis.vorbis_info_init(vi)
    if _enc.vorbis_encode_init_vbr(vi, 1, rate, quality) != 0:
        raise RuntimeError("the Vorbis encoder refused its settings")
    _vorbis.vorbis_comment_init(vc)
    _vorbis.vorbis_comment_add_tag(vc, b"ENCODER", b"orbitstrike tools/gen_sounds.py")
    _vorbis.vorbis_analysis_init(vd, vi)
    _vorbis.vorbis_block_init(vd, vb)
    _ogg.ogg_stream_init(os_, serial)
    out = bytearray()
    page = _Page()

    def take(flush):
        pull = _ogg.ogg_stream_flush if flush else _ogg.ogg_stream_pageout
        while pull(os_, ctypes.byref(page)):
            out.extend(ctypes.string_at(page.header, page.header_len))
            out.extend(ctypes.string_at(page.body, page.body_len))

    head, comm, code = _opaque(64), _opaque(64), _opaque(64)
    _vorbis.vorbis_analysis_headerout(vd, vc, head, comm, code)
    for p in (head, comm, code):
        _ogg.ogg_stream_packetin(os_, p)
    take(True)  # audio starts on a fresh page

    packet = _opaque(64)

    def drain():
        while _vorbis.vorbis_analysis_blockout(vd, vb) == 1:
            _vorbis.vorbis_analysis(vb, None)
            _vorbis.vorbis_bitrate_addblock(vb)
            while _vorbis.vorbis_bitrate_flushpacket(vd, packet):
                _ogg.ogg_stream_packetin(os_, packet)
                take(False)

    pcm = array.array("f", samples)
    step = 4096
    for at in range(0, len(pcm), step):
        n = min(step, len(pcm) - at)
        buf = _vorbis.vorbis_analysis_buffer(vd, n)
        ctypes.memmove(buf[0], pcm.buffer_info()[0] + at * pcm.itemsize, n * pcm.itemsize)
        _vorbis.vorbis_analysis_wrote(vd, n)
        drain()
    _vorbis.vorbis_analysis_wrote(vd, 0)
    drain()
    take(True)

    _ogg.ogg_stream_clear(os_)
    _vorbis.vorbis_block_clear(vb)
    _vorbis.vorbis_dsp_clear(vd)
    _vorbis.vorbis_comment_clear(vc)
    _vorbis.vorbis_info_clear(vi)
    with open(path, "wb") as f:
        f.write(out)
    return bytes(out)


def decode(path):
    """(first channel as floats, sample rate) of an Ogg Vorbis file."""
    vf = _opaque(16384)
    if _file.ov_fopen(path.encode(), vf) != 0:
        raise OSError(f"{path}: not an Ogg Vorbis file")
    try:
        rate = _file.ov_info(vf, -1).contents.rate
        out = array.array("f")
        chans = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))()
        section = ctypes.c_int(0)
        while True:
            n = _file.ov_read_float(vf, ctypes.byref(chans), 4096, ctypes.byref(section))
            if n <= 0:
                break
            got = array.array("f", bytes(n * 4))
            ctypes.memmove(got.buffer_info()[0], chans[0], n * 4)
            out.extend(got)
        return out, rate
    finally:
        _file.ov_clear(vf)
