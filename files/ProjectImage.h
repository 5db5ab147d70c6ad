#pragma once
// The configuration image of one controller of a project: the project side of the image
// builder. It reduces the project to an image content (channel masks from the lamp tables,
// durations, phase numbers, plans) and hands it to the layout (ImageBuilder).

#include <cstdint>
#include <functional>
#include <memory>

#include "files/ImageBuilder.h"
#include "files/ImageContent.h"

namespace zrx {

class TController;
class TProject;
class TTrendGroup;

// Sections of editors that are not part of the project model proper.
struct TImageSections {
};

// The LED-light section: a count, then per LED-light direction 7, its switch word and the
// channel mask of its green output.
class TLedLightSection : public TImageSection {
 public:
  struct TEntry {
    uint16_t Switches = 0;
    uint32_t Mask = 0;
  };
  explicit TLedLightSection(std::vector<TEntry> entries) : entries_(std::move(entries)) {}
  size_t Size() const override { return 1 + 7 * entries_.size(); }
  void Write(ByteWriter& image) const override;

 private:
  std::vector<TEntry> entries_;
};

// What the image of the controller holds. Re-evaluates the call lists and, in the extended
// form, applies the reserve cycle (so the project may change); throws EModelError /
// EImageBuildError with the text for the user.
TImageContent ImageContentFor(TProject& project, const TController& controller, uint16_t options, bool certified,
                              const TImageSections& sections = {});

// Builds the image of one controller; a failure comes back as the result's Error and no image.
TImageBuildResult BuildImage(TProject& project, const TController& controller, uint16_t options, bool certified,
                             const TImageSections& sections = {});

}  // namespace zrx
