// icon-pixels IN.png OUT.rgba: turns a PNG into the pixels the game hands its window as
// icon, so that the program carries the icon built in and decodes nothing at run time.
// OUT holds the width and the height (32-bit little-endian each), then the rows of
// pixels, top first, four bytes a pixel: red, green, blue, alpha.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void putU32(std::FILE* out, std::uint32_t v)
{
    const unsigned char bytes[4] {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(bytes, 1, 4, out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-pixels IN.png OUT.rgba\n");
        return 2;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "icon-pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "icon-pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    putU32(out, image.width);
    putU32(out, image.height);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
