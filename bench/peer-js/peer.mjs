// The JavaScript peer of make bench: satellite.js on the element set,
// station and instants of bench/peers.py, with the same look angles at the
// same 0.1 s steps. Two forms: its SGP4 in JavaScript (run by Node's JIT),
// one call per instant as a tracking loop makes them, and its bulk
// propagator (the C++ SGP4 compiled to WebAssembly) over a whole array of
// instants. Prints one JSON object of seconds per evaluation.
//
// usage: node peer.mjs TLE_FILE [SECONDS]
import { readFileSync } from 'node:fs';
import * as satellite from 'satellite.js';

const tleFile = process.argv[2];
const budget = Number(process.argv[3] ?? 1.0);
const lines = readFileSync(tleFile, 'utf8').split(/\r?\n/);
const at = lines.indexOf('ISS');
const satrec = satellite.twoline2satrec(lines[at + 1], lines[at + 2]);
const observer = {
  latitude: satellite.degreesToRadians(60.1867),  // Espoo, the example station's first site
  longitude: satellite.degreesToRadians(24.8283),
  height: 0.030,
};
const start = Date.UTC(2018, 0, 21, 11, 0, 0);  // as the search benchmark
const step = 100;  // ms

// Process CPU time, and the wall clock beside it: Node's compiler and
// collector threads count in the process time, so the smaller of the two is
// taken, the one that does not overstate the peer's cost.
function timed(run) {
  const c0 = process.cpuUsage(), w0 = process.hrtime.bigint();
  const n = run();
  const c = process.cpuUsage(c0), w = Number(process.hrtime.bigint() - w0) / 1e9;
  return { seconds: Math.min((c.user + c.system) / 1e6, w), n };
}

function jitRound(n) {
  let acc = 0;
  const jd0 = satellite.jday(new Date(start));
  const epochJd = satrec.jdsatepoch + (satrec.jdsatepochF ?? 0);
  for (let i = 0; i < n; ++i) {
    const jd = jd0 + (i * step) / 86400000;
    const pv = satellite.sgp4(satrec, (jd - epochJd) * 1440);
    const ecf = satellite.eciToEcf(pv.position, satellite.gstime(jd));
    const look = satellite.ecfToLookAngles(observer, ecf);
    acc += look.elevation + look.azimuth + look.rangeSat;
  }
  if (!Number.isFinite(acc)) throw new Error('no look angles');
  return n;
}

function perEval(round, n) {
  round(n);  // compiled before it is timed
  let seconds = 0, count = 0;
  while (seconds < budget) {
    const t = timed(() => round(n));
    seconds += t.seconds;
    count += t.n;
  }
  return seconds / count;
}

async function bulk() {
  const w = satellite;
  const runtime = await w.createSingleThreadRuntime();
  const n = 100000;
  const dates = Array.from({ length: n }, (_, i) => new Date(start + i * step));
  const propagator = new w.BulkPropagator({
    runtime,
    calculators: [new w.EciBaseCalculator(), new w.GmstCalculator(), new w.EcfPositionCalculator(),
                  new w.LookAnglesCalculator()],
    satRecsCount: 1,
    datesCount: n,
  });
  propagator.setSatRecs([satrec]);
  propagator.setDates(dates);
  const round = () => { propagator.run({ lookAngles: { observer } }); return n; };
  round();
  const e = propagator.getFormattedOutput(0, 0).lookAngles;
  if (!Number.isFinite(e.elevation)) throw new Error('no look angles');
  let seconds = 0, count = 0;
  while (seconds < budget) {
    const t = timed(round);
    seconds += t.seconds;
    count += t.n;
  }
  propagator.dispose();
  runtime.dispose();
  return seconds / count;
}

const here = new URL('.', import.meta.url);
const version = JSON.parse(readFileSync(new URL('node_modules/satellite.js/package.json', here), 'utf8')).version;
const jit = perEval(jitRound, 20000);
let wasm = null;
try {
  wasm = await bulk();
} catch (e) {
  console.error('satellite.js bulk propagator: ' + e.message);
}
console.log(JSON.stringify({ satellitejs: version, node: process.versions.node, jit_per_eval: jit,
                             wasm_bulk_per_eval: wasm }));
