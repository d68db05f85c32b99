// ppdev behind the printer-port registers: data at base+0, status at base+1,
// control at base+2. The bytes are the raw register bytes (ppdev keeps the
// hardware's inversions), so the system's values carry over unchanged.
#include "platform/devices/Parport.h"

#include <fcntl.h>
#include <linux/major.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Turns reads and writes of the port's registers into single ppdev requests on one open handle. A
// stateless driver makes the system calls and returns errno values; the device owns the driver and
// the handle. No device object exists until the port is claimed, and from then on In and Out send
// at most one request each until Close. A failure while opening becomes a one-line reason; later a
// failed read gives the empty-port value and a failed write is dropped.
class KernelDriver : public ParportDriver {
 public:
  int Open(const std::string& path, int& handle) override {
    // Only a ppdev device is a parallel port (a terminal or a disk takes
    // none of its requests): nothing else is opened, not even for a moment.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno;
    // ENOTTY makes ParportDevice::Open say "is no parallel port". Since stat follows links, a link
    // to a ppdev node passes.
    if (!S_ISCHR(st.st_mode) || major(st.st_rdev) != PP_MAJOR) return ENOTTY;
    handle = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    return handle < 0 ? errno : 0;
  }
  // The write requests read value and the read requests fill it; the other four leave it alone, so
  // their callers pass a dummy.
  int Request(int fd, ParportRequest r, uint8_t& value) override {
    int rc = 0;
    switch (r) {
      case ParportRequest::Exclusive: rc = ioctl(fd, PPEXCL); break;
      case ParportRequest::Claim: rc = ioctl(fd, PPCLAIM); break;
      case ParportRequest::DataOut: {
        // For PPDATADIR zero means that the computer drives the data lines.
        int direction = 0;
        rc = ioctl(fd, PPDATADIR, &direction);
        break;
      }
      case ParportRequest::WriteData: rc = ioctl(fd, PPWDATA, &value); break;
      case ParportRequest::ReadData: rc = ioctl(fd, PPRDATA, &value); break;
      case ParportRequest::WriteControl: rc = ioctl(fd, PPWCONTROL, &value); break;
      case ParportRequest::ReadControl: rc = ioctl(fd, PPRCONTROL, &value); break;
      case ParportRequest::ReadStatus: rc = ioctl(fd, PPRSTATUS, &value); break;
      case ParportRequest::Release: rc = ioctl(fd, PPRELEASE); break;
    }
    return rc < 0 ? errno : 0;
  }
  void Close(int fd) override { ::close(fd); }
};

std::string Advice(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "add the operator to group lp (then log in again)";
    case ENOENT:
    case ENODEV: return "load the parport_pc and ppdev modules, or name another port";
    case ENXIO:
    case EBUSY: return "another driver holds the port: unload the lp module (rmmod lp) or stop the printing service";
    case ENOTTY:
    case EINVAL: return "name a /dev/parportN of the ppdev driver";
    default: return "check the port and its driver";
  }
}

}  // namespace

std::unique_ptr<ParportDriver> LinuxParportDriver() { return std::make_unique<KernelDriver>(); }

std::unique_ptr<ParportDevice> ParportDevice::Open(const std::string& path, std::unique_ptr<ParportDriver> driver,
                                                   std::string& error) {
  int handle = -1;
  if (int err = driver->Open(path, handle)) {
    error = (err == ENOTTY ? path + " is no parallel port" : path + " cannot be opened (" + std::strerror(err) + ")") +
            ": " + Advice(err) + "; the port is used with nothing connected";
    return nullptr;
  }
  uint8_t none = 0;
  // Exclusive has to come before Claim: ppdev only notes the wish here and acts on it when the
  // port is claimed.
  int err = driver->Request(handle, ParportRequest::Exclusive, none);
  if (!err) err = driver->Request(handle, ParportRequest::Claim, none);
  if (err) {
    // No device exists yet to close the handle, and without a claim there is nothing to release.
    driver->Close(handle);
    error = path + " cannot be claimed (" + std::strerror(err) + "): " + Advice(err == ENXIO ? EBUSY : err) +
            "; the port is used with nothing connected";
    return nullptr;
  }
  // ppdev refuses this and the register requests on an unclaimed port, hence the place after
  // Claim.
  driver->Request(handle, ParportRequest::DataOut, none);
  uint8_t control = kControlAfterClaim;
  driver->Request(handle, ParportRequest::WriteControl, control);
  return std::unique_ptr<ParportDevice>(new ParportDevice(path, std::move(driver), handle));
}

ParportDevice::~ParportDevice() { Close(); }

// open_ falls first, so a second call, such as the destructor's after an explicit Close, leaves
// the handle alone.
void ParportDevice::Close() {
  if (!open_) return;
  open_ = false;
  uint8_t none = 0;
  driver_->Request(handle_, ParportRequest::Release, none);
  driver_->Close(handle_);
}

uint8_t ParportDevice::In(int offset) {
  uint8_t v = PortSpace::kEmptyRead;
  if (!open_) return v;
  ParportRequest r = offset == 0 ? ParportRequest::ReadData
                     : offset == 1 ? ParportRequest::ReadStatus
                                   : ParportRequest::ReadControl;
  // Whatever a failed request left in v is replaced, so the program sees an empty port.
  if (driver_->Request(handle_, r, v)) v = PortSpace::kEmptyRead;
  return v;
}

void ParportDevice::Out(int offset, uint8_t value) {
  if (!open_ || offset == 1) return;  // the status register is read-only
  driver_->Request(handle_, offset == 0 ? ParportRequest::WriteData : ParportRequest::WriteControl, value);
}

}  // namespace platform
