// Palette PNG writing with libpng.
#include "platform/pc/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/pc/Files.h"

namespace platform {

// Once opened, the file is closed exactly once on each way out, and error is filled before each
// false return.
bool WritePng(const Frame& frame, const std::string& path, std::string& error) {
  // The row loop reads width bytes from y * width unchecked, so the index must hold exactly one
  // byte per pixel.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.index.size() != static_cast<size_t>(frame.width) * frame.height) {
    error = "nothing to write";
    return false;
  }
  std::string why;
  std::FILE* f = OpenOutput(path, why);
  if (!f) {
    error = path + ": " + why;
    return false;
  }
  // libpng's own words would go to standard error: the failure is told here
  // instead, with the system's reason for it.
  volatile int writeError = 0;  // set after setjmp, read after its longjmp
  // Saves errno before jumping, since the clean-up after the jump can change it.
  const auto failed = [](png_structp p, png_const_charp) {
    *static_cast<volatile int*>(png_get_error_ptr(p)) = errno;
    png_longjmp(p, 1);
  };
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, const_cast<int*>(&writeError), failed, [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "libpng could not start";
    return false;
  }
  // A libpng error in the calls below lands here. png, info and f do not change between setjmp and
  // such a jump, so they can still be released; a saved errno of 0 gives the plain message.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = path + (writeError ? ": cannot be written (" + std::string(std::strerror(writeError)) + ")" : ": write failed");
    return false;
  }
  png_init_io(png, f);
  // Any count other than 2 is written as 16 colours, so the palette must then have 16 entries.
  const int colours = frame.colours == 2 ? 2 : 16;
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height),
               colours == 2 ? 1 : 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < colours; ++i) {
    // Entries are 0xRRGGBB and each cast keeps the low byte: 0xAA5500 gives AA, 55, 00.
    palette[i].red = static_cast<png_byte>(frame.palette[i] >> 16);
    palette[i].green = static_cast<png_byte>(frame.palette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(frame.palette[i]);
  }
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  // Without this libpng would take the rows as already packed to 1 or 4 bits a pixel.
  png_set_packing(png);  // rows stay one byte per pixel
  for (int y = 0; y < frame.height; ++y)
    png_write_row(png, frame.index.data() + static_cast<size_t>(y) * frame.width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here.
  if (std::fclose(f) != 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace platform
