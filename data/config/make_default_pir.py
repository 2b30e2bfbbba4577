#!/usr/bin/env python3
"""Writes Default_PIR.pir, the default configuration that File New loads.

A PIR detector (product type 25) on radio protocol 1, both frequency bands
868.2 MHz. Every coded byte is a code of the shipped language lists and every
value lies in the range its edit accepts, so decoding the file and encoding it
again gives back the same bytes. Bytes not named here are 0.

Run it from any folder: python3 data/config/make_default_pir.py
"""
import pathlib
import struct

BAND_868_2_MHZ = (868212500, 868237500)

# offset: (format, value, meaning); formats are big-endian struct codes.
BYTES = {
    0: (">II", BAND_868_2_MHZ, "config frequency band 868.2 MHz"),
    8: (">II", BAND_868_2_MHZ, "alarm frequency band 868.2 MHz"),
    16: (">H", 0x0000, "unit id code: none"),
    18: (">B", 1, "radio protocol 1 (QARL)"),
    19: (">b", 10, "radio TX power 10 dBm"),
    20: (">B", 0x33, "3 short and 3 long transmissions"),
    21: (">B", 3, "max number of bursts"),
    22: (">B", 10, "time between bursts"),
    23: (">B", 0, "ignore received ack: No"),
    24: (">H", 24 * 60, "radio test alarm interval: 24 hours"),
    26: (">B", 10, "missing ACK before sleep"),
    27: (">H", 24 * 60, "battery check interval: 24 hours"),
    29: (">B", 36, "low battery threshold 3.6 V"),
    30: (">B", 33, "empty battery threshold 3.3 V"),
    31: (">B", 30, "PIR disable battery threshold 3.0 V"),
    32: (">B", 1, "alarm type movement: Alarm"),
    33: (">B", 1, "alarm type door out: Alarm"),
    34: (">B", 3, "alarm type inactivity: Assistance"),
    35: (">B", 2, "alarm type button short: Call"),
    36: (">B", 5, "alarm type test alarm: Information"),
    37: (">B", 4, "alarm type battery low: Technical alarm"),
    38: (">B", 4, "alarm type technical failure: Technical alarm"),
    39: (">B", 1, "active mode override: Static"),
    40: (">H", 60, "static/power save time override, seconds"),
    42: (">H", 60, "static/power save time preset, seconds"),
    44: (">H", 12 * 60, "inactivity alarm time: 12 hours"),
    46: (">B", 2, "pulse count override: 2 pulses"),
    47: (">B", 2, "pulse count preset, DIP5 off: 2 pulses"),
    48: (">B", 3, "pulse count preset, DIP5 on: 3 pulses"),
    49: (">B", 1, "operation LED after alarm override: Yes"),
    50: (">B", 0, "detection LED after movement override: No"),
    51: (">H", 30, "door out passage time override, seconds"),
    53: (">B", 30, "door out passage time preset, DIP4 off"),
    54: (">H", 60, "door out passage time preset, DIP4 on"),
    56: (">B", 20, "exit and close door time override, seconds"),
    57: (">B", 20, "exit and close door time preset"),
    58: (">B", 5, "motion time window override (3-9)"),
    59: (">B", 5, "motion time window preset"),
    60: (">B", 0, "disable off button/mode override: No"),
    61: (">B", 0, "plug-n-play equipment type"),
    62: (">B", 0, "external transmitter: No"),
    63: (">B", 10, "alarm delay override, seconds"),
    64: (">B", 10, "alarm delay preset, DIP8 off"),
    65: (">B", 10, "movement time frame override, seconds"),
    66: (">B", 10, "movement time frame preset"),
    112: (">B", 0x00, "DIP switches: all off"),
    114: (">B", 1, "firmware type"),
    115: (">B", 0x10, "firmware version v1.0"),
    116: (">B", 0, "release candidate: none"),
    117: (">BBB", (0, 0, 0), "production date: none"),
    120: (">BB", (0, 0), "serial number bytes 2 and 3"),
    122: (">B", 25, "product type 25 (PIR), first serial byte"),
    123: (">BBB", (0, 0, 0), "serial number bytes (123 unused by protocol 1)"),
    126: (">BB", (0, 0), "radio XTAL error"),
    128: (">H", 0, "watchdog reset counter"),
}


def build():
    image = bytearray(256)
    for offset, (fmt, value, _meaning) in BYTES.items():
        values = value if isinstance(value, tuple) else (value,)
        packed = struct.pack(fmt, *values)
        image[offset:offset + len(packed)] = packed
    return bytes(image)


if __name__ == "__main__":
    target = pathlib.Path(__file__).with_name("Default_PIR.pir")
    target.write_bytes(build())
    print(f"wrote {target}")
