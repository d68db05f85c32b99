// Decodes a PNG file to 0xRRGGBB pixels, for comparing screenshots with
// the display they were taken of.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<uint32_t> rgb;
};

inline DecodedPng ReadPng(const std::string& path) {
  DecodedPng out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.rgb.size(); ++i)
    out.rgb[i] = (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  // The header's own bit depth and colour type.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t h[26];
    if (std::fread(h, 1, sizeof h, f) == sizeof h) {
      out.bitDepth = h[24];
      out.colourType = h[25];
    }
    std::fclose(f);
  }
  out.ok = true;
  return out;
}

}  // namespace testing_support
