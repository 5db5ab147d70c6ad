#pragma once
// GIF pictures for the passport: Qt quantises to 256 colours with dithering, giflib writes.

#include <QImage>
#include <string>
#include <vector>

namespace zrx::scheme {

// The GIF bytes of the image; empty on failure.
std::vector<unsigned char> EncodeGif(const QImage& image);
// False when the file cannot be written.
bool WriteGif(const QImage& image, const std::string& fileName);

}  // namespace zrx::scheme
