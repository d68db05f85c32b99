#!/usr/bin/python3
"""The example's element sets in the OMM forms (JSON and CSV) that tracking
sites publish, written from the same values as amateur.tle, and (given a
fourth file) the same sets once more in JSON under the names the sites
publish them with today, longer than the 13 characters of the catalogue:

    python3 omm_from_tle.py amateur.tle amateur.json amateur.csv published.json

The epoch's day fraction of eight decimals is a whole number of
microseconds, so the EPOCH text holds exactly the two-line set's epoch."""
import csv
import json
import sys
from datetime import datetime, timedelta

KEYWORDS = ["OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION",
            "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE",
            "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR",
            "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"]


# The published names of the example's satellites, by catalogue number:
# most a project name with the amateur designation in parentheses.
PUBLISHED_NAMES = {
    7530: "OSCAR 7 (AO-7)", 14781: "UOSAT 2 (UO-11)", 24278: "JAS-2 (FO-29)", 22825: "EYESAT A (AO-27)",
    27607: "SAUDISAT 1C (SO-50)", 25544: "ISS (ZARYA)", 27844: "CUTE-1 (CO-55)", 39444: "FUNCUBE-1 (AO-73)",
    40967: "FOX-1A (AO-85)", 43017: "RADFXSAT (FOX-1B)",
}


def exponent_field(text):
    """' 38550-4' -> 3.855e-05 (mantissa 0.38550, exponent -4)."""
    text = text.strip()
    sign = "-" if text.startswith("-") else ""
    text = text.lstrip("+-")
    return float("%s0.%se%s" % (sign, text[:-2], text[-2:]))


def number(text):
    """A decimal field of the line as the shortest number of the same value."""
    value = float(text)
    return int(value) if value == int(value) and "." not in text else value


def omm(name, line1, line2):
    year2 = int(line1[18:20])
    year = 1900 + year2 if year2 >= 57 else 2000 + year2
    day, fraction = line1[20:32].strip().split(".")
    micro = int(fraction.ljust(8, "0")[:8]) * 864  # 1e-8 day = 864 microseconds
    epoch = datetime(year, 1, 1) + timedelta(days=int(day) - 1, microseconds=micro)
    launch = int(line1[9:11])
    return {
        "OBJECT_NAME": name,
        "OBJECT_ID": "%d-%s" % (1900 + launch if launch >= 57 else 2000 + launch, line1[11:17].strip()),
        "EPOCH": epoch.strftime("%Y-%m-%dT%H:%M:%S.%f"),
        "MEAN_MOTION": number(line2[52:63]),
        "ECCENTRICITY": float("0." + line2[26:33].strip()),
        "INCLINATION": number(line2[8:16]),
        "RA_OF_ASC_NODE": number(line2[17:25]),
        "ARG_OF_PERICENTER": number(line2[34:42]),
        "MEAN_ANOMALY": number(line2[43:51]),
        "EPHEMERIS_TYPE": int(line1[62]),
        "CLASSIFICATION_TYPE": line1[7],
        "NORAD_CAT_ID": int(line1[2:7]),
        "ELEMENT_SET_NO": int(line1[64:68]),
        "REV_AT_EPOCH": int(line2[63:68]),
        "BSTAR": exponent_field(line1[53:61]),
        "MEAN_MOTION_DOT": float(line1[33:43]),
        "MEAN_MOTION_DDOT": exponent_field(line1[44:52]),
    }


def write_json(sets, path):
    with open(path, "w") as f:
        json.dump(sets, f, indent=2)
        f.write("\n")


def main(tle, json_out, csv_out, published_out=None):
    lines = [l.rstrip("\r\n") for l in open(tle) if l.strip()]
    sets = [omm(lines[i].strip(), lines[i + 1], lines[i + 2]) for i in range(0, len(lines), 3)]
    write_json(sets, json_out)
    with open(csv_out, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=KEYWORDS, lineterminator="\n")
        w.writeheader()
        w.writerows(sets)
    if published_out:
        write_json([dict(s, OBJECT_NAME=PUBLISHED_NAMES[s["NORAD_CAT_ID"]]) for s in sets], published_out)


if __name__ == "__main__":
    main(*sys.argv[1:5])
