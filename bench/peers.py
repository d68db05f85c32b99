"""The peers a user would otherwise pick, measured on the same element set,
station and instants as the benchmarks of this project: python-sgp4's
propagation with the same look angles, and skyfield's find_events.

Prints one JSON object of thread CPU times (seconds) per measured unit."""
import json
import math
import sys
import time

import os


def _iss():
    """The ISS lines of the example station's element sets."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "station", "amateur.tle")
    lines = open(path).read().splitlines()
    i = lines.index("ISS")
    return lines[i + 1], lines[i + 2]


ISS = _iss()
LAT, LON, HEIGHT_M = 60.1867, 24.8283, 30.0  # Espoo, the example station's first site
START = (2018, 1, 21, 11, 0, 0)               # UTC, as the search benchmark


def station_vector():
    """Earth-fixed station position (km) on the WGS-72 ellipsoid of SGP4."""
    a, f = 6378.135, 1 / 298.26
    phi, lam = math.radians(LAT), math.radians(LON)
    e2 = f * (2 - f)
    n = a / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    h = HEIGHT_M / 1000
    return ((n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1 - e2) + h) * math.sin(phi))


def gmst(jd, fr):
    """Greenwich mean sidereal angle (radians), IAU 1982, as SGP4 uses."""
    t = (jd - 2451545.0 + fr) / 36525.0
    s = 67310.54841 + (876600.0 * 3600 + 8640184.812866) * t + 0.093104 * t * t - 6.2e-6 * t * t * t
    return math.fmod(math.radians(s / 240.0), 2 * math.pi)


def sgp4_with_look_angles(seconds_budget):
    """Propagation at 0.1 s steps and elevation, azimuth and range from the
    station; per evaluation. Compiled: whole arrays through the extension and
    numpy; pure: one call and the same arithmetic per instant."""
    from sgp4.api import Satrec, accelerated, jday
    sat = Satrec.twoline2rv(*ISS)
    jd0, fr0 = jday(*START)
    sx, sy, sz = station_vector()
    phi, lam = math.radians(LAT), math.radians(LON)
    sp, cp, sl, cl = math.sin(phi), math.cos(phi), math.sin(lam), math.cos(lam)
    if accelerated:
        import numpy as np
        n = 200000
        fr = fr0 + np.arange(n) * (0.1 / 86400)
        jd = np.full(n, jd0)
        t0 = time.thread_time()
        rounds = 0
        while True:
            e, r, v = sat.sgp4_array(jd, fr)
            t = (jd - 2451545.0 + fr) / 36525.0
            th = np.fmod(np.radians((67310.54841 + (876600.0 * 3600 + 8640184.812866) * t
                                     + 0.093104 * t * t - 6.2e-6 * t ** 3) / 240.0), 2 * np.pi)
            c, s = np.cos(th), np.sin(th)
            x = r[:, 0] * c + r[:, 1] * s - sx
            y = r[:, 1] * c - r[:, 0] * s - sy
            z = r[:, 2] - sz
            rng = np.sqrt(x * x + y * y + z * z)
            g = x * cl + y * sl
            north, east, up = z * cp - g * sp, y * cl - x * sl, z * sp + g * cp
            el = np.degrees(np.arcsin(up / rng))
            az = np.degrees(np.arctan2(east, north)) % 360
            rounds += 1
            if time.thread_time() - t0 > seconds_budget:
                break
        return (time.thread_time() - t0) / (rounds * n), "compiled (extension of python-sgp4)", float(el[0] + az[0])
    n = 20000
    t0 = time.thread_time()
    rounds = 0
    acc = 0.0
    while True:
        for i in range(n):
            fr = fr0 + i * (0.1 / 86400)
            e, (rx, ry, rz), v = sat.sgp4(jd0, fr)
            th = gmst(jd0, fr)
            c, s = math.cos(th), math.sin(th)
            x, y, z = rx * c + ry * s - sx, ry * c - rx * s - sy, rz - sz
            rng = math.sqrt(x * x + y * y + z * z)
            g = x * cl + y * sl
            north, east, up = z * cp - g * sp, y * cl - x * sl, z * sp + g * cp
            acc += math.degrees(math.asin(up / rng)) + math.degrees(math.atan2(east, north))
        rounds += 1
        if time.thread_time() - t0 > seconds_budget:
            break
    return (time.thread_time() - t0) / (rounds * n), "pure Python (python-sgp4 without its extension)", acc


def find_events(days, seconds_budget):
    """skyfield's rise, culmination and set over the days from START; per simulated day."""
    from skyfield.api import EarthSatellite, load, wgs84
    ts = load.timescale(builtin=True)
    sat = EarthSatellite(*ISS, "ISS", ts)
    here = wgs84.latlon(LAT, LON, elevation_m=HEIGHT_M)
    t0 = ts.utc(*START)
    t1 = ts.tt_jd(t0.tt + days)
    c0 = time.thread_time()
    rounds = 0
    while True:
        times, events = sat.find_events(here, t0, t1, altitude_degrees=0.0)
        rounds += 1
        if time.thread_time() - c0 > seconds_budget:
            break
    return (time.thread_time() - c0) / (rounds * days), int(len(events))


def main():
    budget = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
    per_eval, form, _ = sgp4_with_look_angles(budget)
    day1, events1 = find_events(1, budget)
    day7, events7 = find_events(7, budget)
    import sgp4.api
    import skyfield
    print(json.dumps({"sgp4_look_per_eval": per_eval, "sgp4_form": form,
                      "find_events_1_day_per_day": day1, "find_events_7_days_per_day": day7,
                      "events_1_day": events1, "events_7_days": events7,
                      "skyfield": skyfield.__version__, "sgp4_accelerated": bool(sgp4.api.accelerated)}))


if __name__ == "__main__":
    main()
