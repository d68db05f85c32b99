"""The passes of one satellite over a station by skyfield (SGP4), as an
independent reference for the station data tool's plan: every rise through
-0.3 degrees with its culmination and setting, over the window.

usage: skyfield_passes.py TLE_FILE NAME LAT LON HEIGHT_M START_ISO DAYS
prints a JSON array of {"start", "max", "max_el", "end"} (times in ISO UTC)."""
import json
import sys

from skyfield.api import EarthSatellite, load, wgs84


def main():
    tle, name, lat, lon, height, start, days = sys.argv[1:8]
    lines = open(tle).read().splitlines()
    i = lines.index(name)
    ts = load.timescale(builtin=True)
    sat = EarthSatellite(lines[i + 1], lines[i + 2], name, ts)
    here = wgs84.latlon(float(lat), float(lon), elevation_m=float(height))
    y, mo, d = (int(v) for v in start[:10].split("-"))
    h, mi, s = (int(v) for v in start[11:19].split(":"))
    t0 = ts.utc(y, mo, d, h, mi, s)
    t1 = ts.tt_jd(t0.tt + float(days))
    times, events = sat.find_events(here, t0, t1, altitude_degrees=-0.3)
    passes, current = [], None
    for t, e in zip(times, events):
        if e == 0:
            current = {"start": t.utc_strftime("%Y-%m-%dT%H:%M:%SZ")}
        elif e == 1 and current is not None:
            alt = (sat - here).at(t).altaz()[0].degrees
            if "max_el" not in current or alt > current["max_el"]:
                current["max"] = t.utc_strftime("%Y-%m-%dT%H:%M:%SZ")
                current["max_el"] = alt
        elif e == 2 and current is not None:
            current["end"] = t.utc_strftime("%Y-%m-%dT%H:%M:%SZ")
            if "max_el" in current:
                passes.append(current)
            current = None
    print(json.dumps(passes))


if __name__ == "__main__":
    main()
