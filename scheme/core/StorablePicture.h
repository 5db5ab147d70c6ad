#pragma once
// Pictures as we store them, so that older configurators can read them.

#include <cstdint>
#include <span>
#include <vector>

namespace zrx::scheme {

// A JPEG without a JFIF header (a camera's Exif file) gets one right after its start marker;
// nothing else changes, so the picture is the same. Other bytes come back as they are.
std::vector<uint8_t> WithJfifHeader(std::span<const uint8_t> jpeg);

}  // namespace zrx::scheme
