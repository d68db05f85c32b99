// A Linux parallel port (/dev/parportN) behind a printer-port address. The
// port is opened and claimed exclusively at start, its control register is
// written right after the claim (the claim itself changes the lines), and it
// is released and closed when the run ends, on every way out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/Ports.h"

namespace platform {

// The few kernel requests the port needs, one call each, so that a test can
// stand in for the kernel. Each returns 0 or an errno value.
enum class ParportRequest { Exclusive, Claim, DataOut, WriteData, ReadData, WriteControl, ReadControl, ReadStatus, Release };

class ParportDriver {
 public:
  virtual ~ParportDriver() = default;
  virtual int Open(const std::string& path, int& handle) = 0;
  virtual int Request(int handle, ParportRequest request, uint8_t& value) = 0;
  virtual void Close(int handle) = 0;
};
// The driver of the running kernel (ppdev).
std::unique_ptr<ParportDriver> LinuxParportDriver();

class ParportDevice : public PortDevice {
 public:
  // The control byte written right after the claim: strobe off, both tuning
  // lines idle, azimuth selected, as the PC leaves the port after power-on.
  static constexpr uint8_t kControlAfterClaim = 0x0C;

  // Opens and claims the port; null with a one-line reason (what failed and
  // what to do about it) when it cannot.
  static std::unique_ptr<ParportDevice> Open(const std::string& path, std::unique_ptr<ParportDriver> driver,
                                             std::string& error);
  ~ParportDevice() override;

  uint8_t In(int offset) override;
  void Out(int offset, uint8_t value) override;
  std::string Status() override { return ""; }
  void Close() override;  // release and close (once)

 private:
  ParportDevice(std::string path, std::unique_ptr<ParportDriver> driver, int handle)
      : path_(std::move(path)), driver_(std::move(driver)), handle_(handle) {}
  std::string path_;
  std::unique_ptr<ParportDriver> driver_;
  int handle_;
  bool open_ = true;
};

}  // namespace platform
