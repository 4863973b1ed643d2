// Build-time tool: draws the program icon (a blue tile with an invoice sheet and a
// green tick) at every size the packaging and the window need, and writes
//   <out>/icons/32x32.png, 128x128.png, 128x128@2x.png, icon.png (256 px),
//   icon.ico (32, 16, 24, 48, 64 and 256 px as PNG), icon.icns,
//   <out>/window_icon.cpp (the 32 px picture as straight RGBA for the window).
//   make_icons <out folder>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The one drawing, on a 64-unit square.
cairo_surface_t* draw(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, size / 64.0, size / 64.0);
  rounded_rect(cr, 2, 2, 60, 60, 14);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, 2, 0, 62);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0.231, 0.510, 0.965);   // #3b82f6
  cairo_pattern_add_color_stop_rgb(tile, 1, 0.114, 0.306, 0.847);   // #1d4ed8
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);
  // The sheet with a folded corner.
  cairo_move_to(cr, 19, 12);
  cairo_line_to(cr, 38, 12);
  cairo_line_to(cr, 47, 21);
  cairo_line_to(cr, 47, 52);
  cairo_line_to(cr, 17, 52);
  cairo_line_to(cr, 17, 12);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_move_to(cr, 38, 12);
  cairo_line_to(cr, 38, 21);
  cairo_line_to(cr, 47, 21);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.749, 0.859, 0.996);
  cairo_fill(cr);
  // Two text lines and the tick.
  cairo_set_source_rgb(cr, 0.580, 0.639, 0.722);
  rounded_rect(cr, 23, 27, 18, 3, 1.5);
  cairo_fill(cr);
  rounded_rect(cr, 23, 34, 14, 3, 1.5);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.086, 0.639, 0.290);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 24, 44);
  cairo_line_to(cr, 29, 49);
  cairo_line_to(cr, 39, 38);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string png_of(int size) {
  cairo_surface_t* s = draw(size);
  std::string out;
  cairo_surface_write_to_png_stream(s, append_bytes, &out);
  cairo_surface_destroy(s);
  return out;
}

void put_le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void put_be(std::string& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string ico_of(const std::vector<int>& sizes) {
  std::vector<std::string> images;
  for (int s : sizes) images.push_back(png_of(s));
  std::string out;
  put_le(out, 0, 2);
  put_le(out, 1, 2);
  put_le(out, static_cast<uint32_t>(sizes.size()), 2);
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out += static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);
    out += static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);
    out += '\0';  // no palette
    out += '\0';
    put_le(out, 1, 2);   // planes
    put_le(out, 32, 2);  // bits per pixel
    put_le(out, static_cast<uint32_t>(images[i].size()), 4);
    put_le(out, offset, 4);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const std::string& img : images) out += img;
  return out;
}

std::string icns_of() {
  struct Entry {
    const char* type;
    int size;
  };
  const Entry entries[] = {{"icp4", 16}, {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}};
  std::string body;
  for (const Entry& e : entries) {
    std::string png = png_of(e.size);
    body += e.type;
    put_be(body, static_cast<uint32_t>(png.size() + 8));
    body += png;
  }
  std::string out = "icns";
  put_be(out, static_cast<uint32_t>(body.size() + 8));
  return out + body;
}

std::string window_icon_source() {
  cairo_surface_t* s = draw(32);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::string src =
      "// Generated at build time by make_icons. Do not edit.\n#include \"app_config.h\"\n\nnamespace {\n"
      "const std::uint8_t kPixels[32 * 32 * 4] = {";
  for (int y = 0; y < 32; ++y) {
    src += "\n";
    for (int x = 0; x < 32; ++x) {
      uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);  // premultiplied ARGB
      unsigned a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      if (a > 0 && a < 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      src += std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a) + ",";
    }
  }
  cairo_surface_destroy(s);
  src += "\n};\n}  // namespace\n\nnamespace qv {\nWindowIcon built_window_icon() { return WindowIcon{32, 32, kPixels}; }\n"
         "}  // namespace qv\n";
  return src;
}

bool write(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary);
  out << data;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons <out folder>\n");
    return 1;
  }
  fs::path out = argv[1];
  fs::create_directories(out / "icons");
  bool ok = write(out / "icons/32x32.png", png_of(32)) && write(out / "icons/128x128.png", png_of(128)) &&
            write(out / "icons/128x128@2x.png", png_of(256)) && write(out / "icons/icon.png", png_of(256)) &&
            write(out / "icons/icon.ico", ico_of({32, 16, 24, 48, 64, 256})) &&
            write(out / "icons/icon.icns", icns_of()) && write(out / "window_icon.cpp", window_icon_source());
  if (!ok) {
    std::fprintf(stderr, "make_icons: cannot write below %s\n", out.c_str());
    return 1;
  }
  return 0;
}
