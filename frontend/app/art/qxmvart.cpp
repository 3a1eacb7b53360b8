// qxmvart: draws the front-end's bitmaps, icons and About clip into a folder, for the resource files.
// Runs on the build host; everything is drawn from simple shapes here, nothing is read.
//   qxmvart <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/app/art/avi_clip_writer.h"

namespace {

using Pixel = std::function<int(int x, int y)>;  // colour index at (x, y), y counted from the top

// The 16 colours of the classic display palette, 0x00RRGGBB.
const std::vector<uint32_t> kSixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The order matches kSixteen, so each name is the index of its colour there: kNavy is 4, and
// kSixteen[4] is 0x000080. Reorder both together or neither.
enum { kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver, kGrey, kRed, kLime, kYellow, kBlue,
       kFuchsia, kAqua, kWhite };

// Low byte first whatever the host's byte order, as bitmap and icon files require.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

// Pixel rows bottom-up at bits (1, 4 or 8) per pixel.
std::string Rows(int width, int height, int bits, const Pixel& pixel) {
  // Rows are padded to whole 32-bit words: 23 pixels at 4 bits are 92 bits, which become 12 bytes.
  // The padding stays zero.
  const uint32_t row_bytes = QxAviRowBytes(width, bits);
  std::string rows;
  // The last row goes first because a DIB with positive height is stored bottom-up; pixel still
  // gets y counted from the top.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(row_bytes, '\0');
    for (int x = 0; x < width; ++x) {
      // The mask keeps an index too large for the depth from spilling into the neighbouring
      // pixel's bits.
      const int index = pixel(x, y) & ((1 << bits) - 1);
      const int bit = x * bits;
      // The leftmost pixel takes the high bits of its byte. At 4 bits, x = 0 shifts by 4 and x = 1
      // by 0; at 1 bit, x = 0 shifts by 7. The OR relies on the row having started as zeros.
      row[bit / 8] = static_cast<char>(row[bit / 8] | index << (8 - bits - bit % 8));
    }
    rows += row;
  }
  return rows;
}

// The 40-byte BITMAPINFOHEADER, uncompressed with one plane. A colours value of 0 stands for the
// full table of the depth, which is what WriteIcon passes; the table itself must follow the header
// directly.
std::string InfoHeader(int width, int height, int bits, uint32_t colours, uint32_t image_bytes) {
  std::string h;
  PutU32(&h, 40);
  PutU32(&h, static_cast<uint32_t>(width));
  PutU32(&h, static_cast<uint32_t>(height));
  PutU16(&h, 1);
  PutU16(&h, static_cast<uint16_t>(bits));
  PutU32(&h, 0);
  PutU32(&h, image_bytes);
  PutU32(&h, 0);
  PutU32(&h, 0);
  PutU32(&h, colours);
  PutU32(&h, 0);
  return h;
}

// Written low byte first, 0x00RRGGBB lands as blue, green, red, 0, the order of an RGBQUAD:
// 0x800000 gives the bytes 00 00 80 00.
std::string Table(const std::vector<uint32_t>& colours) {
  std::string t;
  for (uint32_t c : colours) PutU32(&t, c);
  return t;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a failure that shows up only then, such as a
  // full disk, is still reported.
  out.close();
  if (!out) std::fprintf(stderr, "qxmvart: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool WriteBitmap(const std::string& path, int width, int height, int bits, const std::vector<uint32_t>& colours,
                 const Pixel& pixel) {
  const std::string rows = Rows(width, height, bits, pixel);
  const std::string info = InfoHeader(width, height, bits, static_cast<uint32_t>(colours.size()),
                                      static_cast<uint32_t>(rows.size())) +
                           Table(colours);
  std::string file = "BM";
  // 14 is the size of the file header being built here. With 16 colours the pixel rows start at 14
  // + 40 + 64 = 118, the offset stored two fields further on.
  PutU32(&file, static_cast<uint32_t>(14 + info.size() + rows.size()));
  PutU32(&file, 0);
  PutU32(&file, static_cast<uint32_t>(14 + info.size()));
  return Write(path, file + info + rows);
}

// A 16-by-16 icon of 16 colours; index -1 is transparent.
bool WriteIcon(const std::string& path, const Pixel& pixel) {
  // A transparent pixel needs colour 0 (black) here as well as a 1 in the mask: the mask bit keeps
  // the screen's pixel and the colour is then XORed onto it, so any other colour would tint the
  // background. pixel may be called twice for one position and must give the same answer.
  const std::string colour_rows = Rows(16, 16, 4, [&](int x, int y) { return pixel(x, y) < 0 ? 0 : pixel(x, y); });
  const std::string mask_rows = Rows(16, 16, 1, [&](int x, int y) { return pixel(x, y) < 0 ? 1 : 0; });
  // The header's height is 32 because an icon counts the colour rows and the mask rows together.
  // The rows take 128 + 64 bytes, so the image is 40 + 64 + 192 = 296 bytes.
  const std::string image =
      InfoHeader(16, 32, 4, 0, static_cast<uint32_t>(colour_rows.size() + mask_rows.size())) + Table(kSixteen) +
      colour_rows + mask_rows;
  std::string file;
  PutU16(&file, 0);
  PutU16(&file, 1);  // icon
  PutU16(&file, 1);  // one image
  file.push_back(16);
  file.push_back(16);
  file.push_back(16);  // colours
  file.push_back(0);
  PutU16(&file, 1);
  PutU16(&file, 4);
  PutU32(&file, static_cast<uint32_t>(image.size()));
  // The image follows the 6-byte directory header and its single 16-byte entry.
  PutU32(&file, 6 + 16);
  return Write(path, file + image);
}

bool InCircle(int x, int y, double cx, double cy, double r) {
  // Distances are measured from the pixel's middle. A centre of 7.5 therefore lies in the middle
  // of pixel 7, while 8 lies on the border between pixels 7 and 8 and gives a shape an even number
  // of pixels wide.
  const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  return dx * dx + dy * dy <= r * r;
}

// The two lights, lit or dark, on a grey face: the VOR light red, the destination light green. The bar
// lights the destination light where dictation can go and the other one where it cannot.
Pixel Leds(bool vor, bool destination, int layout) {
  // Captured by value, since the returned function outlives this call and its parameters.
  return [=](int x, int y) {
    double vx, vy, dx, dy;
    if (layout == 1) {
      vx = 8, vy = 6, dx = 8, dy = 17;
    } else {
      // Layout 0 has the VOR light on the left, layout 2 mirrors it, and layout 1 stacks the
      // lights with it on top. The centres fit the picture sizes that main chooses, 16 by 23 for
      // layout 1 and 24 by 14 otherwise; change them together.
      vx = layout == 0 ? 6 : 18, vy = 7, dx = layout == 0 ? 18 : 6, dy = 7;
    }
    // The band between radius 3.5 and 4.5 becomes the black rim.
    if (InCircle(x, y, vx, vy, 4.5)) return InCircle(x, y, vx, vy, 3.5) ? (vor ? kRed : kMaroon) : kBlack;
    if (InCircle(x, y, dx, dy, 4.5)) return InCircle(x, y, dx, dy, 3.5) ? (destination ? kLime : kGreen) : kBlack;
    return kSilver;
  };
}

// One 16-by-16 picture of the button strip, by image number.
int ButtonPixel(int image, int x, int y) {
  // Gives silver rather than -1 for the background, which is why the microphone cases return its
  // result directly.
  const auto mic = [&](int colour) {
    if (x >= 6 && x <= 9 && y >= 2 && y <= 9) return colour;
    if ((y == 10 && x >= 4 && x <= 11) || (x == 7 && y >= 11 && y <= 13) || (x == 8 && y >= 11 && y <= 13) ||
        (y == 13 && x >= 5 && x <= 10))
      return static_cast<int>(kBlack);
    return static_cast<int>(kSilver);
  };
  // dx counts columns from the upright base towards the tip, and right selects which way the tip
  // points. For triangle(4, 9, true, ...), column 4 covers rows 3 to 13 and column 12, the tip,
  // rows 7 to 9. Outside the shape the result is -1.
  const auto triangle = [&](int left, int width, bool right, int colour) {
    const int dx = right ? x - left : left + width - 1 - x;
    return dx >= 0 && dx < width && std::abs(y - 8) <= (width - 1 - dx) / 2 + 1 ? colour : -1;
  };
  // -1 stands for background and turns silver at the end, as does an image number without a case.
  int p = -1;
  switch (image) {
    case 0: p = (x + y == 16 && x >= 3 && x <= 13) || (x + y == 15 && x >= 3 && x <= 12) ? kNavy
              : (y == 14 && x >= 2 && x <= 13) ? kBlack : -1; break;  // pen stroke
    case 1: p = triangle(4, 9, true, kGreen); break;                  // play
    case 2: return mic(kGrey);
    case 3: return mic(kGreen);
    case 4: return mic(kYellow);
    case 5: return mic(kRed);
    case 6: p = (y >= 5 && y <= 13 && x >= 1 && x <= 14) ? (y == 5 ? kOlive : kYellow)
              : (y == 4 && x >= 1 && x <= 6) ? kOlive : -1; break;    // folder
    case 7: p = (x >= 2 && x <= 13 && y >= 2 && y <= 13) ? ((x >= 5 && x <= 10 && y <= 6) ? kSilver
              : (x >= 4 && x <= 11 && y >= 9) ? kWhite : kNavy) : -1; break;  // disk
    case 8: p = (y == 4 || y == 8 || y == 12) && x >= 2 && x <= 13 ? kBlack : -1; break;  // list
    case 9: p = (x >= 1 && x <= 8 && y >= 2 && y <= 8) ? kTeal : (x >= 6 && x <= 14 && y >= 7 && y <= 13) ? kAqua
              : -1; break;  // two contexts
    case 10: p = (x >= 6 && x <= 9 && y >= 7 && y <= 13) || (y >= 2 && y <= 7 && std::abs(x - 7.5) <= y - 1.5)
               ? kPurple : -1; break;  // adapt: up arrow
    case 11:
    case 12: {
      const int c = image == 11 ? kBlue : kMaroon;
      p = InCircle(x, y, 8, 5, 3) ? c : (y >= 9 && y <= 14 && std::abs(x - 7.5) <= y - 5.5) ? c : -1;
      break;  // a person
    }
    case 13: p = triangle(2, 6, true, kNavy) >= 0 || triangle(8, 6, true, kNavy) >= 0 ? kNavy : -1; break;
    case 14: p = triangle(2, 6, false, kNavy) >= 0 || triangle(8, 6, false, kNavy) >= 0 ? kNavy : -1; break;
    case 15: p = (x >= 2 && x <= 13 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1)) ? kRed : -1; break;
    case 16: p = InCircle(x, y, 8, 8, 6.5) ? (InCircle(x, y, 8, 8, 5) ? kWhite : kBlue) : -1;
      // The stem and dot are cut only out of the white disc, so the blue rim stays whole.
      if (p == kWhite && ((x >= 7 && x <= 8 && y >= 5 && y <= 9) || (x >= 7 && x <= 8 && y == 11))) p = kBlue;
      break;  // help
    // A disc with a second, shifted disc taken out of it leaves the crescent.
    case 17: p = InCircle(x, y, 8, 8, 6) && !InCircle(x, y, 11, 6, 5) ? kOlive : -1; break;  // moon
    // Columns 0, 5, 10 and 15 stay background, leaving three bars four pixels wide.
    case 18: p = (y >= 5 && y <= 10) && (x % 5 != 0) ? (x < 5 ? kRed : x < 10 ? kGreen : kBlue) : -1; break;
  }
  return p < 0 ? kSilver : p;
}

// A 256-colour table: the 16 classic colours, then a 240-step grey and colour ramp.
std::vector<uint32_t> TwoFiftySix() {
  // Keeping the classic colours at indices 0 to 15 lets the same drawing code serve both 4-bit and
  // 8-bit pictures.
  std::vector<uint32_t> colours = kSixteen;
  for (int i = 16; i < 256; ++i) {
    const int k = i - 16;  // 0..239: hue wheel at full brightness, 40 steps per sextant
    // Dividing by 39 makes the last of the 40 steps reach 255 exactly. Entry 76 has k = 60, so
    // sextant 1 and step 20 * 255 / 39 = 130, giving red 125, green 255, blue 0.
    const int step = k % 40 * 255 / 39, sextant = k / 40;
    int r = 0, g = 0, b = 0;
    switch (sextant) {
      case 0: r = 255, g = step; break;
      case 1: r = 255 - step, g = 255; break;
      case 2: g = 255, b = step; break;
      case 3: g = 255 - step, b = 255; break;
      case 4: r = step, b = 255; break;
      default: r = 255, b = 255 - step; break;
    }
    colours.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
  }
  return colours;
}

// The About clip: a coloured dot circling round a ring, 16 frames of 48 by 48 at 8 bits.
std::string AboutClip() {
  QxAviClipPicture picture;
  picture.width = 48;
  picture.height = 48;
  picture.bits_per_pixel = 8;
  picture.colours = TwoFiftySix();
  picture.frame_time_us = 100000;
  std::vector<std::string> frames;
  const double pi = 3.14159265358979;
  for (int f = 0; f < 16; ++f) {
    // Dividing by the frame count leaves out a repeat of the first position, so the clip loops
    // evenly. As y grows downwards, the dot moves clockwise: right at frame 0, bottom at frame 4.
    const double angle = 2 * pi * f / 16;
    const double cx = 24 + 15 * std::cos(angle), cy = 24 + 15 * std::sin(angle);
    frames.push_back(Rows(48, 48, 8, [&](int x, int y) {
      // Tested first, so that the dot covers the ring. The indices run from 16 to 241, inside the
      // colour ramp, and give each frame its own hue.
      if (InCircle(x, y, cx, cy, 6)) return 16 + f * 15;
      // The casts are needed: a lambda without a declared return type must return one type
      // throughout, and an enumerator beside an int would not compile.
      if (InCircle(x, y, 24, 24, 16) && !InCircle(x, y, 24, 24, 14)) return static_cast<int>(kGrey);
      return static_cast<int>(kBlack);
    }));
  }
  return QxWriteAviClip(picture, frames);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qxmvart <folder>\n");
    return 2;
  }
  // The folder must exist already, as opening a file for writing does not create it.
  const std::string folder = std::string(argv[1]) + "/";
  // Gathered with &= rather than &&, so that one failed file is reported and the others are still
  // written. The exit code is then 1; wrong usage gives 2.
  bool ok = true;
  // Indexed by the layout number that Leds takes, so the order must agree with its cases.
  const char* layouts[] = {"HL", "V", "HR"};
  for (int layout = 0; layout < 3; ++layout)
    for (int vor = 0; vor < 2; ++vor)
      for (int destination = 0; destination < 2; ++destination) {
        // The VOR light's state comes first, then the destination light's: ON_OFF_HL.bmp has only
        // the VOR light lit.
        const std::string name =
            std::string(vor ? "ON_" : "OFF_") + (destination ? "ON_" : "OFF_") + layouts[layout] + ".bmp";
        const int width = layout == 1 ? 16 : 24, height = layout == 1 ? 23 : 14;
        ok &= WriteBitmap(folder + name, width, height, 4, kSixteen, Leds(vor, destination, layout));
      }
  // Splits the strip into 16-pixel cells. Its width of 304 is 19 cells, for images 0 to 18; a
  // further image needs a case in ButtonPixel and 16 more pixels in both strips.
  const Pixel strip = [](int x, int y) { return ButtonPixel(x / 16, x % 16, y); };
  ok &= WriteBitmap(folder + "buttons16.bmp", 304, 16, 4, kSixteen, strip);
  ok &= WriteBitmap(folder + "buttons256.bmp", 304, 16, 8, TwoFiftySix(), strip);
  ok &= WriteBitmap(folder + "button_frame.bmp", 23, 21, 4, kSixteen, [](int x, int y) {
    // The order of the tests settles the corners: white wins at top right and bottom left, and
    // black wins over the grey inner shadow.
    if (x == 0 || y == 0) return static_cast<int>(kWhite);
    if (x == 22 || y == 20) return static_cast<int>(kBlack);
    if (x == 21 || y == 19) return static_cast<int>(kGrey);
    return static_cast<int>(kSilver);
  });
  ok &= WriteBitmap(folder + "tip_bulb.bmp", 32, 48, 4, kSixteen, [](int x, int y) {
    if (InCircle(x, y, 16, 16, 12)) return static_cast<int>(InCircle(x, y, 13, 12, 4) ? kWhite : kYellow);
    // The screw base: rows 27, 30, 33 and 36 are black, the others grey.
    if (y >= 27 && y <= 36 && x >= 11 && x <= 20) return static_cast<int>(y % 3 == 0 ? kBlack : kGrey);
    if (y >= 37 && y <= 39 && x >= 13 && x <= 18) return static_cast<int>(kBlack);
    return static_cast<int>(kWhite);
  });
  // Tray icons: a microphone whose head shows the state.
  const struct { int id; int head; int tint; } kIcons[] = {
      {243, kNavy, kNavy},   {244, kBlue, kAqua},     {245, kGreen, kGreen}, {246, kLime, kWhite},
      {247, kOlive, kOlive}, {248, kYellow, kWhite},  {249, kGrey, kGrey},   {251, kPurple, kFuchsia},
  };
  for (const auto& icon : kIcons)
    ok &= WriteIcon(folder + "tray" + std::to_string(icon.id) + ".ico", [&](int x, int y) {
      // The tint is a highlight one pixel wide on the head; icons whose tint equals the head
      // colour show none.
      if (x >= 5 && x <= 10 && y >= 1 && y <= 9) return (x == 6 && y >= 2 && y <= 5) ? icon.tint : icon.head;
      if ((y == 11 && x >= 3 && x <= 12) || ((x == 7 || x == 8) && y >= 12 && y <= 14) ||
          (y == 14 && x >= 4 && x <= 11) || ((x == 3 || x == 12) && y >= 8 && y <= 10))
        return static_cast<int>(kBlack);
      return -1;
    });
  ok &= WriteIcon(folder + "tray250.ico", [](int x, int y) {
    // The ring is tested before the red diagonal and so stays on top where they cross.
    if (InCircle(x, y, 7.5, 7.5, 7) && !InCircle(x, y, 7.5, 7.5, 4.5)) return static_cast<int>(kNavy);
    if (x >= 9 && x <= 14 && std::abs(x - y) <= 1) return static_cast<int>(kRed);
    return -1;
  });
  // Menu item pictures: a person (blue 0, red otherwise by sex; the user's own with a gold star) and
  // the system's gear.
  const struct { const char* name; int body; bool own; } kPeople[] = {
      {"user_other_male.bmp", kBlue, false}, {"user_other_female.bmp", kRed, false},
      {"user_own_male.bmp", kBlue, true},    {"user_own_female.bmp", kRed, true},
  };
  for (const auto& person : kPeople)
    ok &= WriteBitmap(folder + person.name, 16, 16, 4, kSixteen, [&](int x, int y) {
      // The star comes first so that nothing drawn later covers it. It spans columns 11 to 15 in
      // rows 0 to 2 and narrows to column 13 at row 4.
      if (person.own && x >= 11 && y <= 4 && std::abs(x - 13) + y <= 4) return static_cast<int>(kYellow);
      if (InCircle(x, y, 7.5, 4, 3)) return static_cast<int>(kOlive);
      // The shoulders widen by half a pixel on each side per row, from columns 5 to 10 at row 8 to
      // columns 2 to 13 at row 15.
      if (y >= 8 && y <= 15 && std::abs(x - 7.5) <= (y - 8) / 2.0 + 2.5) return person.body;
      return static_cast<int>(kSilver);
    });
  ok &= WriteBitmap(folder + "system.bmp", 16, 16, 4, kSixteen, [](int x, int y) {
    // Tested from the inside out: the hole, the disc, then four teeth where the upright and level
    // bands reach beyond the disc.
    if (InCircle(x, y, 7.5, 7.5, 2)) return static_cast<int>(kSilver);
    if (InCircle(x, y, 7.5, 7.5, 5)) return static_cast<int>(kGrey);
    if (InCircle(x, y, 7.5, 7.5, 7) && ((x >= 6 && x <= 9) || (y >= 6 && y <= 9))) return static_cast<int>(kGrey);
    return static_cast<int>(kSilver);
  });
  // Splashes at start (navy) and at close (grey): a large microphone beside sound waves.
  const struct { const char* name; int face; int wave; } kSplashes[] = {
      {"splash_start.bmp", kNavy, kAqua}, {"splash_close.bmp", kGrey, kSilver}};
  for (const auto& splash : kSplashes)
    ok &= WriteBitmap(folder + splash.name, 320, 160, 4, kSixteen, [&](int x, int y) {
      if (x < 3 || y < 3 || x >= 317 || y >= 157) return static_cast<int>(kWhite);
      if (InCircle(x, y, 80, 55, 28)) return static_cast<int>(InCircle(x, y, 72, 45, 8) ? kWhite : kSilver);
      if (x >= 76 && x <= 84 && y >= 83 && y <= 120) return static_cast<int>(kSilver);
      if (y >= 120 && y <= 126 && x >= 55 && x <= 105) return static_cast<int>(kSilver);
      // Four arcs about the head's centre, with radii 44, 58, 72 and 86 and about 4 pixels thick.
      // Requiring the distance to the right to exceed the vertical one keeps them within 45
      // degrees either side of level.
      for (int ring = 1; ring <= 4; ++ring) {
        const double r = 30.0 + ring * 14.0;
        const double d = std::sqrt((x + 0.5 - 80) * (x + 0.5 - 80) + (y + 0.5 - 55) * (y + 0.5 - 55));
        if (x + 0.5 - 80 > std::abs(y + 0.5 - 55) && std::abs(d - r) <= 2.0) return splash.wave;
      }
      return splash.face;
    });
  ok &= Write(folder + "about.avi", AboutClip());
  return ok ? 0 : 1;
}
