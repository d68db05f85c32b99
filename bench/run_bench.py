"""make bench: the benchmarks of this project and, side by side in the same
run, the peers (bench/peers.py, and satellite.js through BUILD_DIR/peer-js
when bench/peer_js.sh could install it), in interleaved rounds; prints the
medians of CPU time and the ratios against each peer, each named by its form.

usage: run_bench.py BUILD_DIR [ROUNDS]"""
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def google_bench(binary, pattern, min_time):
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_min_time=%g" % min_time], check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["cpu_time"] * scale


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    env = dict(os.environ)
    peer_path = os.path.join(build, "peer-sgp4")
    if os.path.isdir(peer_path):
        env["PYTHONPATH"] = peer_path + os.pathsep + env.get("PYTHONPATH", "")
    peer_js = os.path.join(build, "peer-js", "peer.mjs")
    tle = os.path.join(HERE, "..", "examples", "station", "amateur.tle")
    orbit, search, peers, js = [], [], [], []
    for r in range(rounds):
        print("round %d of %d" % (r + 1, rounds), flush=True)
        orbit.append(google_bench(os.path.join(build, "bench", "bench_orbit"), "iss_orvela", 0.3))
        search.append(google_bench(os.path.join(build, "bench", "bench_search"), "orvela_1_day|orvela_7_days", 0.5))
        out = subprocess.run([sys.executable, os.path.join(HERE, "peers.py"), "1.0"], check=True,
                             capture_output=True, text=True, env=env).stdout
        peers.append(json.loads(out))
        if os.path.isfile(peer_js):
            run = subprocess.run(["node", peer_js, tle, "1.0"], capture_output=True, text=True)
            if run.returncode == 0:
                js.append(json.loads(run.stdout))
            else:
                print("satellite.js could not run; measuring without it:\n" + run.stderr[-600:], flush=True)
                peer_js = ""

    ours_eval = statistics.median(seconds(o["BM_PropagateAndLookAngles/iss_orvela"]) for o in orbit)
    ours_1 = statistics.median(s["BM_CompleteSearches/orvela_1_day"]["per_simulated_day"] for s in search)
    ours_7 = statistics.median(s["BM_CompleteSearches/orvela_7_days"]["per_simulated_day"] for s in search)
    peer_eval = statistics.median(p["sgp4_look_per_eval"] for p in peers)
    peer_1 = statistics.median(p["find_events_1_day_per_day"] for p in peers)
    peer_7 = statistics.median(p["find_events_7_days_per_day"] for p in peers)
    p0 = peers[0]
    days_1 = search[0]["BM_CompleteSearches/orvela_1_day"]["simulated_days"]
    days_7 = search[0]["BM_CompleteSearches/orvela_7_days"]["simulated_days"]
    python_form = "compiled" if p0["sgp4_accelerated"] else "pure Python"

    print()
    print("Medians of %d interleaved rounds (this project and python: thread CPU time; node: process CPU time or"
          " the wall clock, the smaller); ISS element set of 20 January 2018, Espoo." % rounds)
    print("Peers: python-sgp4 %s; skyfield %s find_events (over python-sgp4 in the same form)%s."
          % (p0["sgp4_form"], p0["skyfield"],
             "; satellite.js %s on Node %s" % (js[0]["satellitejs"], js[0]["node"]) if js else
             "; satellite.js not installed"))
    print()
    print("| What | This project | Peer, in its form | Peer | Ratio |")
    print("|---|---|---|---|---|")
    what = "`Propagate` + `LookAngles`, one call at 0.1 s steps"
    print("| %s | %.0f ns | python-sgp4 (%s) with the same look angles | %.0f ns | %.3f |"
          % (what, ours_eval * 1e9, python_form, peer_eval * 1e9, ours_eval / peer_eval))
    if js:
        jit = statistics.median(j["jit_per_eval"] for j in js)
        print("| %s | %.0f ns | satellite.js (JIT JavaScript), one call per instant, its own look angles | %.0f ns |"
              " %.3f |" % (what, ours_eval * 1e9, jit * 1e9, ours_eval / jit))
        bulk = [j["wasm_bulk_per_eval"] for j in js if j["wasm_bulk_per_eval"]]
        if bulk:
            wasm = statistics.median(bulk)
            print("| %s | %.0f ns | satellite.js bulk propagator (C++ compiled to WebAssembly), 100,000 instants a"
                  " call | %.0f ns | %.3f |" % (what, ours_eval * 1e9, wasm * 1e9, ours_eval / wasm))
    print("| next-pass search, per simulated day, over one day | %.3f ms (searches covering %.2f days) | "
          "skyfield find_events (%s) over one day | %.2f ms | %.1f times as fast |"
          % (ours_1 * 1e3, days_1, python_form, peer_1 * 1e3, peer_1 / ours_1))
    print("| next-pass search, per simulated day, over 7 days | %.3f ms (searches covering %.2f days) | "
          "skyfield find_events (%s) over 7 days | %.2f ms a day | %.1f times as fast |"
          % (ours_7 * 1e3, days_7, python_form, peer_7 * 1e3, peer_7 / ours_7))
    step = statistics.median(seconds(s["BM_CompleteSearches/orvela_1_day"]) / s["BM_CompleteSearches/orvela_1_day"]["steps"]
                             for s in search)
    print()
    print("A search step (key polls, position, look angles, display clock, map) costs %.0f ns, %.2f times the orbit"
          " step above." % (step * 1e9, step / ours_eval))
    print("find_events found %d events in one day and %d in 7 days." % (p0["events_1_day"], p0["events_7_days"]))
    print()
    print("All benchmarks of this project:", flush=True)
    for name in ("bench_orbit", "bench_search", "bench_tracking", "bench_passes"):
        subprocess.run([os.path.join(build, "bench", name)], check=True)


if __name__ == "__main__":
    main()
