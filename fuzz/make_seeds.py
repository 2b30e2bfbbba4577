#!/usr/bin/env python3
"""Writes the seed corpora of fuzz_language, fuzz_pir and fuzz_entry from data/.

fuzz_kob_session's seeds are recordings made with fuzz_record_kob_exchange (see
fuzz/README.md). Run from any folder: python3 fuzz/make_seeds.py
"""
import pathlib
import struct

TOP = pathlib.Path(__file__).resolve().parent.parent
CORPUS = TOP / "fuzz" / "corpus"


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def sections(path, wanted, keys_per_section=4):
    """The named sections of a language file, each cut to its first few entries."""
    text = path.read_text(encoding="utf-8-sig")
    out, current, kept = [], None, 0
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            current = stripped[1:-1] if stripped[1:-1] in wanted else None
            kept = 0
            if current:
                out.append(stripped)
        elif current and "=" in stripped and kept < keys_per_section:
            out.append(stripped)
            kept += 1
    return "\r\n".join(out) + "\r\n"


def language_seeds():
    lang = TOP / "data" / "lang"
    english = sections(lang / "English-1033.lang", {"COMMON", "YesNo", "ActiveModes"})
    write("fuzz_language", "english-utf8.lang", english.encode("utf-8"))
    german = sections(lang / "Deutsch-1031.lang", {"COMMON", "ActiveModes", "PulseCount"})
    write("fuzz_language", "deutsch-utf8-bom.lang", b"\xef\xbb\xbf" + german.encode("utf-8"))
    write("fuzz_language", "deutsch-windows-1252.lang", german.encode("cp1252"))
    swedish = sections(lang / "Svenska-1053.lang", {"COMMON", "YesNo", "AlarmTypes"})
    write("fuzz_language", "svenska-utf16le.lang", b"\xff\xfe" + swedish.encode("utf-16-le"))
    write("fuzz_language", "svenska-utf16be.lang", b"\xfe\xff" + swedish.encode("utf-16-be"))


def pir_seeds():
    default = (TOP / "data" / "config" / "Default_PIR.pir").read_bytes()
    write("fuzz_pir", "default.pir", default)
    write("fuzz_pir", "default-1024.pir", default + bytes(1024 - len(default)))
    write("fuzz_pir", "short.pir", default[:100])
    image = bytearray(default)
    image[18] = 5  # radio protocol 5: a 32-bit serial number
    image[123], image[121], image[124], image[125] = 0x04, 0x12, 0x34, 0x56
    image[39] = 3  # active mode door out
    image[112] = 0b10101010  # DIP2, 4, 6 and 8
    write("fuzz_pir", "protocol5.pir", bytes(image))
    image = bytearray(default)
    image[122] = 9  # BQT540
    image[24:26] = struct.pack(">H", 90)  # 90 minutes, shown in minutes
    image[0:8] = struct.pack(">II", 869212500, 869237500)  # band 1 by its real words
    write("fuzz_pir", "bqt540.pir", bytes(image))


def text(value):
    """An entry of fuzz_entry: UTF-8, with its length."""
    data = value.encode("utf-8")
    return bytes([0, len(data)]) + data


def entry_seeds():
    serials = b"".join(bytes([0]) + text(e) for e in [
        "0000001234", "4660", "$1234", "0x7FFFFFFF", "-2147483648", "-$8000000000000000",
        "-$-8000000000000000", "-0x-8000000000000000", "12345678901"])
    write("fuzz_entry", "serial-entries.bin", serials)
    numbers = b"".join(bytes([1]) + struct.pack(">q", n) + bytes([2]) for n in [
        4660, -1, 2**31 - 1, -2**31, -2**63])
    write("fuzz_entry", "serial-numbers.bin", numbers)
    # Typed: edit position in fuzz_entry's table, units position, then the keys.
    typed = b"".join(bytes([3, edit, units]) + text(keys) for edit, units, keys in [
        (3, 0, "256\b\b5"), (4, 0, "1\b7"), (6, 1, "10931"), (13, 0, "ffff\b\b12"), (10, 0, "3.6")])
    write("fuzz_entry", "typed-edits.bin", typed)
    pasted = b"".join(bytes([4, edit]) + text(value) for edit, value in [
        (0, "65536"), (14, "-1"), (13, "0000"), (4, "x"), (18, " 42 ")])
    write("fuzz_entry", "pasted-edits.bin", bytes([5, 1]) + pasted[:8] + bytes([5, 0]) + pasted)
    keys = b"".join(bytes([2]) + struct.pack(">H", k) for k in [ord("7"), ord("a"), ord("."), 8, 22, 0x0663])
    write("fuzz_entry", "keys.bin", keys)


if __name__ == "__main__":
    language_seeds()
    pir_seeds()
    entry_seeds()
