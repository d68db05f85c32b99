// Parsing of the platform options and assembly of the platform they describe.
#include "platform/options/Options.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/devices/InterfaceUnit.h"
#include "platform/devices/Parport.h"

#include "platform/devices/HamlibDevices.h"
#include "platform/devices/Serial.h"
#include "platform/pc/Files.h"
#include "platform/pc/Signals.h"
#include "platform/pc/Text.h"
#include "platform/frontends/StreamFrontEnd.h"
#include "platform/frontends/TerminalFrontEnd.h"
#ifdef STATION_HAVE_WINDOW
#include "platform/frontends/WindowFrontEnd.h"
#endif

namespace platform {

namespace {

// An option's value as a message quotes it.
std::string Shown(const std::string& value) { return text::Excerpt(value, 120); }

// The names of the files the programs read in the station directory, as the
// file access matches them (without regard to letter case): the data files,
// and the CAT files (up to five characters of a satellite's name and "com.dta").
bool StationDataName(const std::string& name) {
  // Both checks in StationDataFile rest on this table and the CAT pattern below; a new kind of
  // data file has to be added here before an output that names it is refused.
  static const char* const kNames[] = {"STNSETUP.DTA", "SITELIST.DTA", "RIGTUNE.DTA", "ROTACAL.DTA",
                                       "ROTECAL.DTA",  "RADAT.SAT",    "KARPISTE.DTA", "XPMODES.DTA"};
  for (const char* n : kNames)
    if (strcasecmp(name.c_str(), n) == 0) return true;
  // The size test comes first so that the offset size - 7 cannot wrap round. A name such as
  // ABCCOM.DTA has 10 characters, so the comparison starts at offset 3 and sees COM.DTA; 12
  // characters leave five for the prefix, and 7 leave none.
  return name.size() >= 7 && name.size() <= 12 && strcasecmp(name.c_str() + name.size() - 7, "com.dta") == 0;
}

// Inode numbers repeat from one file system to another, so the device has to agree too.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether writing `path` would write over a file the programs read in the
// station directory: one of those names there (whether it exists yet or
// not), or any name for one of them (a link).
bool StationDataFile(const std::string& path, const std::string& directory) {
  struct stat station, target;
  // Without a readable station directory there is nothing to compare with, and the answer is no.
  if (stat(directory.c_str(), &station) != 0) return false;
  const std::filesystem::path p(path);
  // A bare file name has no parent path; it would be written in the current directory, so that is
  // the folder compared.
  const std::string parent = p.has_parent_path() ? p.parent_path().string() : ".";
  struct stat folder;
  // Folders are compared by identity and not by text, so a relative path, an absolute one or a
  // linked folder give the same answer. The output itself need not exist: radat.sat named in the
  // station directory is refused even before there is such a file.
  if (stat(parent.c_str(), &folder) == 0 && SameFile(folder, station) && StationDataName(p.filename().string()))
    return true;
  // From here on only another name for an existing file is looked for, so a target that is not
  // there ends the search. stat follows links, so a symbolic link is judged by the file it leads
  // to.
  if (stat(path.c_str(), &target) != 0) return false;
  DIR* d = opendir(directory.c_str());
  if (!d) return false;
  bool same = false;
  // Going through the directory finds hard links, which have no target to read, and also station
  // entries that are themselves links to the output file. Each candidate is matched by device and
  // inode, with the station's folder put before its name.
  while (dirent* e = readdir(d)) {
    struct stat file;
    const std::string name = e->d_name;
    if (StationDataName(name) && stat((directory + "/" + name).c_str(), &file) == 0 && SameFile(file, target))
      same = true;
  }
  closedir(d);
  return same;
}

// Whether a device path is the program's own terminal: /dev/tty, the
// terminal of its standard input, output or error, or its controlling
// terminal.
bool OwnTerminal(const std::string& path) {
  struct stat device;
  // stat follows links, so a stable alias for a serial device is judged by the device behind it. A
  // path that is absent or no character device cannot be a terminal.
  if (stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return false;
  // /dev/tty has a device number of its own, which differs from that of the terminal it stands
  // for, so the comparisons below would miss it.
  if (device.st_rdev == makedev(5, 0)) return true;  // /dev/tty
  for (int fd : {0, 1, 2}) {
    struct stat own;
    // isatty leaves out streams redirected to a file, a pipe or /dev/null. Comparing st_rdev, the
    // number of the device itself, also matches a second device node for the same terminal.
    if (isatty(fd) && fstat(fd, &own) == 0 && own.st_rdev == device.st_rdev) return true;
  }
  // The controlling terminal is field 7 of /proc/self/stat (after the
  // command name, which is in parentheses and may hold blanks).
  std::ifstream in("/proc/self/stat");
  const std::string fields((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may itself hold a closing parenthesis, so the last one in the line is taken
  // as its end.
  const size_t close = fields.rfind(')');
  if (close == std::string::npos) return false;
  char state = 0;
  int parent = 0, group = 0, session = 0;
  unsigned tty = 0;
  // The five conversions read the state, the parent, the process group, the session and the
  // terminal number. A terminal number of 0 means the process has no controlling terminal, as when
  // it runs as a service.
  if (std::sscanf(fields.c_str() + close + 1, " %c %d %d %d %u", &state, &parent, &group, &session, &tty) != 5 ||
      tty == 0)
    return false;
  // The kernel packs the minor number's low 8 bits in bits 0-7, the major number in bits 8-19 and
  // the rest of the minor number above them. For example 34817 is 8801h: major 88h = 136, minor 1,
  // which is /dev/pts/1.
  const unsigned major = (tty >> 8) & 0xFFF, minor = (tty & 0xFF) | ((tty >> 12) & 0xFFF00);
  return device.st_rdev == makedev(major, minor);
}

// Where writing a path would write: the path, or the end of its links (the
// target of a link that points nowhere yet is the file that opening it
// would create).
std::string EndOfLinks(std::string path) {
  // The limit ends a circle of links; the path reached by then is returned as it stands.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    char target[4096];
    // lstat looks at the link itself and not at its target. A plain file, or a name that does not
    // exist yet, is the end of the chain.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    // readlink cuts a long target short without saying so, so a completely filled buffer is not
    // trusted and the link stays unresolved. It also writes no terminating zero, which is why the
    // string is built with its length.
    if (n <= 0 || static_cast<size_t>(n) == sizeof target) break;
    const std::string to(target, static_cast<size_t>(n));
    // A relative target counts from the folder of the link, not from the current directory:
    // logs/out pointing to ../RADAT.SAT becomes logs/../RADAT.SAT.
    const size_t slash = path.find_last_of('/');
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return path;
}

// Every output of the run is checked before anything is opened, and refused
// in one line: one that would write over a file of the station's data
// (itself, by another name, or through a link, also one to a file that is
// not there yet), and one that cannot be opened as a plain file (a FIFO, a
// device, a directory, a folder that is not there or takes no file).
bool OutputsKeepTheStationData(const PlatformOptions& o, std::string& error) {
  // The option's name travels with its path so that the refusal can say which option to change.
  // Options that were not given leave an empty path, skipped below.
  std::vector<std::pair<std::string, std::string>> outputs = {
      {"--port-log", o.portLog}, {"--daemon-log", o.daemonLog}, {"--screenshot", o.screenshot}};
  // A serial port is an output only in its log:FILE form; substr(4) drops the prefix log: and
  // leaves the file name.
  for (int i = 0; i < 4; ++i)
    if (o.com[i].rfind("log:", 0) == 0) outputs.push_back({"--com" + std::to_string(i + 1), o.com[i].substr(4)});
  for (const auto& [option, path] : outputs) {
    if (path.empty()) continue;
    const std::string end = EndOfLinks(path);
    // The path as given covers existing files and names in the station directory. The end of its
    // links is needed as well for a link to a data file that does not exist yet: stat fails on
    // such a link, but the name it ends in can still be recognised.
    if (StationDataFile(path, o.directory) || (end != path && StationDataFile(end, o.directory))) {
      error = option + " " + Shown(path) + ": that is a file of the station's data, which the programs read; name another file";
      return false;
    }
    // An empty answer means no objection. The data file test comes first, so a path that fails
    // both is reported as station data.
    if (const std::string why = OutputProblem(path); !why.empty()) {
      error = option + " " + Shown(path) + ": " + why + "; name a plain file";
      return false;
    }
  }
  return true;
}

}  // namespace

// The defaults and limits in this text are written out by hand. A change to the pace range, the
// daemon ports 4533 and 4532 or the accepted device forms in ParseOptions and MakePlatform has to
// be made here too.
std::string HelpText(const std::string& program) {
  return "Usage: " + program + " [options]\n"
         "\n"
         "Satellite tracking station controller. Run it in the station directory that\n"
         "holds the data files (STNSETUP.DTA, RIGTUNE.DTA, ROTACAL.DTA, ROTECAL.DTA,\n"
         "SITELIST.DTA, XPMODES.DTA, RADAT.SAT, KARPISTE.DTA). The options bind only the\n"
         "platform; what the program does comes from the data files alone.\n"
         "\n"
         "Options:\n"
         "  --display terminal|window|none\n"
         "                            where the screen is shown (default: terminal).\n"
         "                            window: a window of its own (closing it ends the\n"
         "                            run as F10 does), when this build has it.\n"
         "                            none: nothing is shown while the run lasts, keys\n"
         "                            come from standard input, the last screen is\n"
         "                            printed when the run ends. Once tracking runs,\n"
         "                            the end of standard input does not end the run:\n"
         "                            a station without a display tracks until it is\n"
         "                            stopped (F10 typed, or a signal such as SIGTERM);\n"
         "                            while the program waits for an answer (the\n"
         "                            start-up dialogue, the choice after F5) it ends\n"
         "                            the run with exit code 1.\n"
         "  --adapter vga|cga|none    what the graphics detection finds (default: vga)\n"
         "  --pace MS                 shortest time between two clock readings of the\n"
         "                            tracking loop, 1-1000 ms (default: 100)\n"
         "  --screenshot FILE         write a PNG of the screen at the end of the run (of\n"
         "                            the map, when the end screen replaced it)\n"
         "  --screenshot-dir DIR      where F12 saves PNG screenshots (default: .)\n"
         "  --lpt1 DEVICE, --lpt2 DEVICE\n"
         "                            what printer port 1 (378h) or 2 (278h) reaches: the\n"
         "                            rotator interface unit and the receiver's Up/Down\n"
         "                            lines. DEVICE is one of\n"
         "                              /dev/parportN  a parallel port (ppdev; group lp)\n"
         "                              sim[:KEY=VALUE,...]  the simulated interface unit\n"
         "                                and receiver; keys: az=auto|manual|absent,\n"
         "                                el=auto|manual|absent, azpark=N, elpark=N (counts\n"
         "                                0-255 at start, default 128 and 20), azrate=R,\n"
         "                                elrate=R (counts a second, default 4 and 2),\n"
         "                                rx=START/STEP (receiver MHz, e.g. rx=145.900/0.005)\n"
         "                              rotctld[:HOST[:PORT]]  a rotator controller behind\n"
         "                                the station's rotator daemon (default localhost:4533;\n"
         "                                an IPv6 address in brackets: rotctld:[::1]:4533)\n"
         "                              none  nothing connected (reads FFh)\n"
         "                            default: /dev/parport0 for port 1 and /dev/parport1\n"
         "                            for port 2 when they exist, otherwise none\n"
         "  --rig rigctld[:HOST[:PORT]]\n"
         "                            a receiver behind the station's radio daemon\n"
         "                            (default localhost:4532) on the Up/Down tuning lines:\n"
         "                            each pulse moves it by the station's tuning step; it\n"
         "                            is put on a satellite's start frequency when the\n"
         "                            satellite is taken and when its tuning starts afresh,\n"
         "                            and a CAT file whose set-up line is rigctld is sent\n"
         "                            to it as daemon commands\n"
         "  --port-log FILE           write every port access to FILE, one line each:\n"
         "                            ms since start, in/out, address, value (hex)\n"
         "  --daemon-log FILE         write every command sent to the rotator or radio\n"
         "                            daemon and every reply line to FILE, one line each:\n"
         "                            ms since start, rot or rig, > sent, < received,\n"
         "                            ! the connection made or lost\n"
         "  --clock YYYY-MM-DDTHH:MM:SS\n"
         "                            the PC clock starts at this date and time of the\n"
         "                            station (years 1986-2085) and then runs in real\n"
         "                            time. Without it the PC clock is the computer's\n"
         "                            UTC (kept by NTP; its time zone does not matter)\n"
         "                            plus the station set-up's difference from UTC\n"
         "  --com1 DEVICE ... --com4 DEVICE\n"
         "                            what the serial port at 3F8h, 2F8h, 3E8h or 2E8h\n"
         "                            reaches: a serial device such as /dev/ttyS0 or\n"
         "                            /dev/ttyUSB0 (set up by the CAT file's set-up line),\n"
         "                            log:FILE (each setting and byte written to FILE),\n"
         "                            or none. Without the option nothing is connected:\n"
         "                            CAT commands reach a radio only on a port named here.\n"
         "                            A device that takes no byte for 2 s is given up.\n"
         "  --help                    show this text\n"
         "\n"
         "An output (--port-log, --daemon-log, --screenshot, log:FILE) is a plain file or\n"
         "a new one, and no data file of the station (also not through a link). One that\n"
         "cannot be opened is refused at the start with exit code 2; one that cannot be\n"
         "written during the run ends it with exit code 1.\n"
         "\n"
         "Keys: F1 direction correction, F5 new satellite, F10 end. Desktop terminals\n"
         "often keep F1 and F10 for themselves: Esc followed by a digit is that function\n"
         "key (Esc 1 = F1, Esc 5 = F5, Esc 0 = F10). F12 saves a PNG screenshot, named\n"
         "by program and time.\n";
}

// Values are stored in o as they are read, so after an error o may hold part of the command line,
// the refused value included. A repeated option replaces the earlier value. Device texts and the
// clock start are only checked here and kept as text; MakePlatform parses them again when it
// builds the devices.
OptionsResult ParseOptions(const std::vector<std::string>& args, PlatformOptions& o,
                           std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasValue = false;
    // The split is at the first equals sign, so a value may hold more of them: --lpt1=sim:az=auto
    // gives --lpt1 and sim:az=auto.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasValue = true;
    }
    // Takes the text after the equals sign, even when it is empty, or else the next argument. In
    // the second case it moves i on, so the loop does not read the value as an option; a next
    // argument that starts with dashes is taken as the value too.
    auto need = [&](std::string& out) {
      if (hasValue) { out = value; return true; }
      if (i + 1 >= args.size()) { error = "option " + Shown(a) + " needs a value"; return false; }
      out = args[++i];
      return true;
    };
    // Help ends the parsing at once: later arguments are not looked at and the outputs are not
    // checked.
    if (a == "--help" || a == "-h") return OptionsResult::Help;
    if (a == "--display") {
      if (!need(o.display)) return OptionsResult::Error;
      // The window is accepted in any build; one made without it is refused later, in
      // MakePlatform.
      if (o.display != "terminal" && o.display != "none" && o.display != "window") {
        error = "unknown display '" + Shown(o.display) + "' (terminal, none or window)";
        return OptionsResult::Error;
      }
    } else if (a == "--adapter") {
      if (!need(o.adapter)) return OptionsResult::Error;
      if (o.adapter != "vga" && o.adapter != "cga" && o.adapter != "none") {
        error = "unknown adapter '" + Shown(o.adapter) + "' (vga, cga or none)";
        return OptionsResult::Error;
      }
    } else if (a == "--pace") {
      std::string v;
      if (!need(v)) return OptionsResult::Error;
      long ms = 0;
      if (!text::DecimalNumber(v, 4, ms) || ms < 1 || ms > 1000) {
        error = "--pace needs a number of milliseconds from 1 to 1000";
        return OptionsResult::Error;
      }
      // Stored only after the range check, so a refused pace leaves the earlier value in place.
      o.paceMs = static_cast<int>(ms);
    } else if (a == "--screenshot") {
      if (!need(o.screenshot)) return OptionsResult::Error;
    } else if (a == "--screenshot-dir") {
      if (!need(o.screenshotDir)) return OptionsResult::Error;
    } else if (a == "--lpt1" || a == "--lpt2") {
      // A reference into the options, so need() below stores the text straight in the port's
      // place: index 0 for 378h, 1 for 278h.
      std::string& device = o.lpt[a == "--lpt1" ? 0 : 1];
      if (!need(device)) return OptionsResult::Error;
      // Filled only to find mistakes in the settings while they can still be refused as a bad
      // option, then dropped.
      InterfaceUnitSettings unit;
      if (device.rfind("sim", 0) == 0 && !ParseInterfaceUnit(device, unit, error)) return OptionsResult::Error;
      DaemonAddress daemon;
      // The 7 characters of rotctld are cut off, and the rest, such as :HOST:PORT or nothing, is
      // parsed with 4533 as the default port.
      if (device.rfind("rotctld", 0) == 0 && !ParseDaemonAddress(device.substr(7), 4533, daemon, error)) {
        error = a + " " + Shown(device) + ": " + error;
        return OptionsResult::Error;
      }
      // A path under /dev/ passes on its prefix alone; whether it can be used as a parallel port
      // shows when MakePlatform opens it.
      if (device != "none" && device.rfind("sim", 0) != 0 && device.rfind("/dev/", 0) != 0 &&
          device.rfind("rotctld", 0) != 0) {
        error = a + " " + Shown(device) + ": a device is /dev/parportN, sim[:key=value,...], rotctld[:HOST[:PORT]] or none";
        return OptionsResult::Error;
      }
    } else if (a == "--rig") {
      if (!need(o.rig)) return OptionsResult::Error;
      DaemonAddress daemon;
      if (o.rig.rfind("rigctld", 0) != 0) {
        error = "--rig " + Shown(o.rig) + ": the receiver is rigctld[:HOST[:PORT]]";
        return OptionsResult::Error;
      }
      // Only the address is tested here; the daemon is first contacted in MakePlatform, where a
      // failure to reach it does not stop the start.
      if (!ParseDaemonAddress(o.rig.substr(7), 4532, daemon, error)) {
        error = "--rig " + Shown(o.rig) + ": " + error;
        return OptionsResult::Error;
      }
    } else if (a == "--port-log") {
      if (!need(o.portLog)) return OptionsResult::Error;
    } else if (a == "--daemon-log") {
      if (!need(o.daemonLog)) return OptionsResult::Error;
    } else if (a == "--clock") {
      if (!need(o.clockStart)) return OptionsResult::Error;
      // These six numbers serve the check alone; the text in o.clockStart is what MakePlatform
      // uses.
      int y, mo, d, h, mi, se;
      if (!ParseClockStart(o.clockStart, y, mo, d, h, mi, se)) {
        error = "--clock needs the station's date and time YYYY-MM-DDTHH:MM:SS (years " +
                std::to_string(kFirstYear) + "-" + std::to_string(kLastYear) + ")";
        return OptionsResult::Error;
      }
    } else if (a.size() == 6 && a.rfind("--com", 0) == 0 && a[5] >= '1' && a[5] <= '4') {
      // The length test above keeps --com12 out, and the digit test keeps the index within 0-3:
      // --com3 gives index 2.
      std::string& device = o.com[a[5] - '1'];
      if (!need(device)) return OptionsResult::Error;
      if (!SerialSpecValid(device)) {
        error = "unknown serial device '" + Shown(device) + "' for " + a + " (a device path such as /dev/ttyS0, log:FILE or none)";
        return OptionsResult::Error;
      }
      // Only a device path can be a terminal; log:FILE and none do not start with a slash. A CAT
      // port on the program's own terminal would mix the radio's bytes with the screen and the
      // keys.
      if (device[0] == '/' && OwnTerminal(device)) {
        error = a + " " + Shown(device) + ": that is the program's own terminal; name the serial device of the radio";
        return OptionsResult::Error;
      }
    } else {
      // The argument is quoted whole, with any value after its equals sign, and not the shortened
      // name in a.
      error = "unknown option '" + Shown(args[i]) + "'";
      return OptionsResult::Error;
    }
  }
  // Done after the loop, so the order of the options does not matter and a path replaced by a
  // later option is not judged. No option sets o.directory; it has to be right before this call.
  if (!OutputsKeepTheStationData(o, error)) return OptionsResult::Error;
  return OptionsResult::Run;
}


// Tries all four ports even when one fails; a failed port gets an entry in warnings. MakePlatform
// finds a port's entry by its opening words and its newline, so the form of these lines must stay
// in step with the search there.
std::array<std::shared_ptr<PortDevice>, 4> OpenSerialDevices(const PlatformOptions& o, Clock* clock,
                                                             std::string& warnings) {
  std::array<std::shared_ptr<PortDevice>, 4> devices;
  for (int i = 0; i < 4; ++i) {
    std::string error;
    // The error is fresh for each port, so one port's failure is not reported again for the next.
    auto uart = OpenSerialDevice(o.com[i], clock, error);
    if (uart) uart->SetPortName("COM" + std::to_string(i + 1));
    devices[i] = uart;
    if (!error.empty())
      warnings += text::OneLine("serial port COM" + std::to_string(i + 1) + ": " + error + "; nothing connected") + "\n";
  }
  return devices;
}

// Null stands for nothing connected, with the reason in warning when that was not asked for. The
// daemon unit keeps a reference to the clock, so the clock must live at least as long as the
// returned device.
std::shared_ptr<PortDevice> MakePrinterPortDevice(const std::string& device, Clock& clock, std::string& warning,
                                                  std::shared_ptr<DaemonLog> daemonLog) {
  if (device == "none") return nullptr;
  if (device.rfind("sim", 0) == 0) {
    InterfaceUnitSettings settings;
    if (!ParseInterfaceUnit(device, settings, warning)) return nullptr;
    return std::make_shared<SimulatedInterfaceUnit>(clock, settings);
  }
  if (device.rfind("rotctld", 0) == 0) {
    DaemonAddress address;
    if (!ParseDaemonAddress(device.substr(7), 4533, address, warning)) return nullptr;
    // Capturing the reference stays valid when MakePlatform later moves its owning pointer into
    // the platform, because the clock object itself does not move.
    auto unit = std::make_shared<RotctldUnit>(address, [&clock] { return clock.MonotonicMs(); });
    // The log is set before the first attempt to connect, so that attempt can be recorded.
    if (daemonLog) unit->SetLog(std::move(daemonLog));
    // A daemon not there yet is reported and tried again during the run.
    if (!unit->Open(warning)) warning += "; tried again during the run";
    // Returned whether or not the daemon answered, because the unit itself does the later
    // attempts; returning null would leave the port unconnected for the whole run.
    return unit;
  }
  // Whatever is left is taken as a parallel port: the /dev/ paths that ParseOptions let through
  // and the default paths chosen in MakePlatform.
  return ParportDevice::Open(device, LinuxParportDriver(), warning);
}

// Builds in order of dependence: the clock, the daemon log that reads it, the devices that use
// both, then the front end, and last the platform that takes them over. A printer port or serial
// device that fails is a warning and the run goes on; a log, a serial log or a front end that
// cannot be opened returns null with the reason in error.
std::unique_ptr<Platform> MakePlatform(const PlatformOptions& o, std::string& error) {
  std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  if (!o.clockStart.empty()) {
    int y, mo, d, h, mi, se;
    // The result is not looked at, so the text must already have passed the same check in
    // ParseOptions; the numbers have no value of their own before this call.
    ParseClockStart(o.clockStart, y, mo, d, h, mi, se);
    clock = std::make_unique<StartedClock>(y, mo, d, h, mi, se);
  }
  // The daemons' log is open before they are first reached.
  std::shared_ptr<DaemonLog> daemonLog;
  if (!o.daemonLog.empty()) {
    // A plain pointer is captured and not the local unique_ptr, which is emptied when the clock
    // moves into the platform below.
    Clock* runClock = clock.get();
    daemonLog = DaemonLog::Open(o.daemonLog, [runClock] { return runClock->MonotonicMs(); }, error);
    if (!daemonLog) return nullptr;
  }
  // The ports are bound before the screen is taken, so that a device that
  // cannot be used is reported on a terminal that can still show it.
  std::shared_ptr<PortDevice> printerPorts[2];
  for (int port = 1; port <= 2; ++port) {
    std::string device = o.lpt[port - 1];
    // Only a port without an option gets the default; an explicit none is not empty and keeps the
    // port unconnected even when /dev/parport0 exists.
    if (device.empty()) {
      std::string fallback = port == 1 ? "/dev/parport0" : "/dev/parport1";
      // With an error code exists() does not throw; a path that cannot be examined counts as
      // absent.
      std::error_code ec;
      device = std::filesystem::exists(fallback, ec) ? fallback : "none";
    }
    std::string warning;
    printerPorts[port - 1] = MakePrinterPortDevice(device, *clock, warning, daemonLog);
    if (!warning.empty()) std::fprintf(stderr, "printer port %d: %s\n", port, text::OneLine(warning).c_str());
  }
  std::shared_ptr<RigDaemon> rig;
  if (!o.rig.empty()) {
    // The receiver listens to the tuning lines of both printer ports (the
    // program drives the one its station set-up names).
    DaemonAddress address;
    std::string warning;
    // ParseOptions has already accepted this address with the same default port, so the call only
    // fills it in.
    ParseDaemonAddress(o.rig.substr(7), 4532, address, warning);
    Clock* runClock = clock.get();
    auto receiver = std::make_shared<RigctldReceiver>(address, [runClock] { return runClock->MonotonicMs(); });
    // As with the rotator unit, the log has to be in place before Open makes the first connection.
    if (daemonLog) receiver->SetLog(daemonLog);
    rig = receiver;
    if (!receiver->Open(warning))
      std::fprintf(stderr, "receiver: %s; tried again during the run\n", text::OneLine(warning).c_str());
    // Each port's device, which may be null, is replaced by a tap that holds it together with the
    // shared receiver. This has to follow the opening of the devices and come before they are
    // attached to the ports.
    for (int port = 0; port < 2; ++port)
      printerPorts[port] = std::make_shared<TuningTap>(printerPorts[port], receiver, port == 0);
  }
  std::string warnings;
  auto serial = OpenSerialDevices(o, clock.get(), warnings);
  // A serial log is an output like the port log: one that cannot be opened
  // (after the options were checked) ends the start as a bad option does.
  for (int i = 0; i < 4; ++i)
    if (o.com[i].rfind("log:", 0) == 0 && !serial[i]) {
      // This port's own line, not the first warning of all the ports.
      const size_t at = warnings.find("serial port COM" + std::to_string(i + 1) + ": ");
      // Takes the text from this port's opening words up to its newline. When COM1 and COM2 both
      // failed and only COM2 is a log, the error is the COM2 line and COM1's is left out.
      error = warnings.substr(at, warnings.find('\n', at) - at);
      return nullptr;
    }
  // Written while the screen is still free; what remains here concerns serial devices the run can
  // do without.
  if (!warnings.empty()) std::fputs(warnings.c_str(), stderr);
  std::unique_ptr<FrontEnd> fe;
  if (o.display == "terminal") {
    auto t = TerminalFrontEnd::Open(error);
    if (!t) return nullptr;
    fe = std::move(t);
  } else if (o.display == "none") {
    // The handlers are installed here only for this display and for the window; the terminal
    // branch has no such call.
    InstallSignalHandlers();
    fe = std::make_unique<StreamFrontEnd>();
  } else {
#ifdef STATION_HAVE_WINDOW
    auto w = WindowFrontEnd::Open(error);
    if (!w) return nullptr;
    // Comes after the window is open, so a failed start returns without having changed the signal
    // handling here.
    InstallSignalHandlers();
    fe = std::move(w);
#else
    error = "the window front end is not part of this build (it needs libsdl2-dev)";
    return nullptr;
#endif
  }
  // From here the local clock and fe are empty: the clock is reached through ClockSource(), or
  // through the plain pointers taken earlier, which still point at the same object.
  auto p = std::make_unique<Platform>(std::move(fe), std::move(clock), Files(o.directory), o.paceMs);
  // A printer port takes three addresses from its base, data, status and control: 378h-37Ah here
  // and 278h-27Ah for the second.
  p->Ports().Attach(0x378, 3, printerPorts[0]);
  p->Ports().Attach(0x278, 3, printerPorts[1]);
  // A null entry is attached as well, for a port with nothing connected.
  for (int i = 0; i < 4; ++i) p->Ports().Attach(kComBase[i], Uart::kRegisters, serial[i]);
  p->SetRig(rig);
  if (daemonLog) {
    // The log was opened before there was a platform to tell, so its notices are joined up only
    // now. The plain pointer is captured because p itself is handed to the caller on return, while
    // the platform stays where it is.
    Platform* platform = p.get();
    daemonLog->SetNotice([platform](const std::string& line) { platform->Notices().Tell(line); });
  }
  // Without a screen a device fault is told at once; otherwise when the terminal is back.
  p->Notices().SetImmediate(o.display == "none");
  // The last step that can fail. Returning null destroys p, and with it the front end and the
  // devices it took over.
  if (!o.portLog.empty() && !p->Ports().OpenLog(o.portLog, p->ClockSource(), error)) return nullptr;
  // Anything other than cga or none becomes VGA, which also covers the default.
  p->SetAdapter(o.adapter == "cga" ? Adapter::Cga : o.adapter == "none" ? Adapter::None : Adapter::Vga);
  p->SetScreenshots(o.screenshot, o.screenshotDir);
  return p;
}

}  // namespace platform
