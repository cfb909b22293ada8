// PNG pictures through libpng's simplified interface: 8-bit RGB written and
// read, and the framebuffer turned into true colours.
#include "platform/png.h"

#include <png.h>

#include "platform/graphics.h"

namespace png {
namespace {

// Larger pictures are refused when read, so a bad file cannot claim memory.
constexpr uint32_t kMaxSidePx = 16384;

}  // namespace

// libpng is given packed bytes, so the pixels are first copied out at three bytes each, red first:
// 0x112233 becomes 0x11, 0x22, 0x33. The size test keeps libpng from reading past that buffer when
// `rgb` is too short.
bool write(const std::string& hostPath, const Picture& picture, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height) {
    error = "the picture has no pixels or the wrong number of them";
    return false;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(picture.rgb.size() * 3);
  for (const uint32_t colour : picture.rgb) {
    bytes.push_back(static_cast<uint8_t>(colour >> 16));
    bytes.push_back(static_cast<uint8_t>(colour >> 8));
    bytes.push_back(static_cast<uint8_t>(colour));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // The first 0 asks for no conversion to 8 bits, as the samples are bytes already; the second is
  // the row stride and means rows packed without gaps.
  if (png_image_write_to_file(&image, hostPath.c_str(), 0, bytes.data(), 0, nullptr) == 0) {
    error = hostPath + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

// `picture` is changed only after the whole file has been decoded, so a failed read leaves it as
// it was.
bool read(const std::string& hostPath, Picture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, hostPath.c_str()) == 0) {
    error = hostPath + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // The size is known from the header, so it is tested before the buffer is made. At the limit
  // that buffer takes 16384 * 16384 * 3 = 805306368 bytes.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSidePx ||
      image.height > kMaxSidePx) {
    error = hostPath + ": the picture is too large";
    png_image_free(&image);
    return false;
  }
  // Set between the two reading steps, this makes libpng convert what the file holds to three
  // bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    error = hostPath + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height);
  for (size_t i = 0; i < picture.rgb.size(); ++i) {
    picture.rgb[i] =
        uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return true;
}

Picture fromFramebuffer() {
  return fromFramebuffer(gfx::framebuffer());
}

Picture fromFramebuffer(const gfx::Framebuffer& screen) {
  Picture picture;
  picture.width = screen.width;
  picture.height = screen.height;
  picture.rgb.resize(screen.pixels.size());
  for (size_t i = 0; i < screen.pixels.size(); ++i) {
    const uint8_t index = screen.pixels[i];
    // An index beyond the palette becomes black instead of reading past its end.
    picture.rgb[i] = index < screen.rgb.size() ? screen.rgb[index] : 0;
  }
  return picture;
}

}  // namespace png
