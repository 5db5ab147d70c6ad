/*
 * Saves and loads the adaptive-control block of a project file. The writer puts down a 16-byte
 * head with zeroed position fields, appends the records, and patches the detector and parameter
 * positions into head bytes 8 and 12 once they are known. The reader copies the head into a
 * zero-filled buffer, jumps to the stored positions and reads each record by its own length,
 * skipping any bytes past the known fields. Every read failure ends as EAdaptiveBlockError with
 * `adaptive` emptied, so a caller never keeps half a block.
 */
#include "files/AdaptiveBlock.h"

#include <algorithm>
#include <array>

#include "files/ProjectFile.h"
#include "model/Adaptive.h"
#include "model/Cp1251.h"
#include "model/PhaseStg.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

constexpr uint8_t HeadSize = 16;
// 11 bytes = length 2 + algorithm 1 + number 4 + target 1 + weight 1 + comment length 2.
constexpr size_t DetectorRecordSize = 11;
constexpr uint16_t ParameterRecordSize = 4;
constexpr uint8_t NoTargetCode = 255;
constexpr uint8_t Call1Code = 0;
constexpr uint8_t Call2Code = 32;

// Codes 0 and 32 stand for the two call inputs and 255 for no target; any other code is a phase
// number.
uint8_t TargetCode(const TDetectorTarget& target) {
  switch (target.Kind) {
    case TTargetKind::None: return NoTargetCode;
    case TTargetKind::Call1: return Call1Code;
    case TTargetKind::Call2: return Call2Code;
    case TTargetKind::Phase: return target.Phase->Number();
  }
  return NoTargetCode;
}

[[noreturn]] void Corrupt() { throw EAdaptiveBlockError(AdaptiveBlockCorruptText); }

}  // namespace

void WriteAdaptiveBlock(ByteWriter& w, const TAdaptive& adaptive) {
  const size_t start = w.Size();
  w.U8(HeadSize);
  w.U32(0);
  w.U16(static_cast<uint16_t>(adaptive.Count()));
  w.U8(AdaptiveAlgorithmCount);
  w.U32(0);
  w.U32(0);
  // Detector records start right after the head; this overwrites the zero written at head byte 8.
  w.PutU32At(start + 8, static_cast<uint32_t>(w.Size()));
  for (const auto& d : adaptive.Detectors()) {
    // A comment is kept whole or not saved: no character replaced, no tail cut.
    const std::string comment = Utf8ToCp1251(d->Comment).bytes;
    // The limit keeps the record length within its 16-bit field: a 65524-byte comment gives a
    // length of 65535 and is saved, but one byte more is refused.
    if (!FitsCp1251(d->Comment) || comment.size() > 0xFFFF - DetectorRecordSize)
      throw EProjectSaveError(StrFormat("Невозможно сохранить проект: комментарий датчика %d не может быть записан в "
                                        "кодировке Windows-1251.",
                                        d->Number));
    w.U16(static_cast<uint16_t>(DetectorRecordSize + comment.size()));
    w.U8(d->Algorithm);
    // Numbers are stored zero-based; a number outside 1..MaxDetectorNumber is saved as -1 and read
    // back as 0.
    w.I32(d->Number >= 1 && d->Number <= MaxDetectorNumber ? d->Number - 1 : -1);
    w.U8(TargetCode(d->Target));
    w.U8(d->Weight);
    w.U16(static_cast<uint16_t>(comment.size()));
    w.Raw(comment);
  }
  w.PutU32At(start + 12, static_cast<uint32_t>(w.Size()));
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a) {
    w.U16(ParameterRecordSize);
    w.U8(static_cast<uint8_t>(a));
    w.U8(adaptive.Parameter(a));
  }
}

void ReadAdaptiveBlock(ByteReader& r, size_t dataStart, TAdaptive& adaptive, const TPhaseStg& phases,
                       std::vector<std::string>* warnings) {
  adaptive.Clear();
  try {
    // At most the known 16 head bytes are used; fields beyond a shorter head read as zeros.
    const size_t stored = std::min<size_t>(r.U8At(r.Pos()), HeadSize);
    std::array<uint8_t, HeadSize> head{};
    // At least one byte is taken, so a zero head length still moves past the length byte.
    const auto bytes = r.Bytes(std::max<size_t>(stored, 1));
    std::copy(bytes.begin(), bytes.end(), head.begin());
    ByteReader hr(head);
    // Bytes 0..4 (the length and a zero word) carry nothing the reader uses.
    hr.Seek(5);
    const uint16_t detectors = hr.U16();
    const uint8_t parameters = hr.U8();
    const uint32_t detectorPos = hr.U32();
    const uint32_t parameterPos = hr.U32();
    if (detectors > MaxDetectors) Corrupt();
    const auto seek = [&](size_t pos) {
      // A position before the end of the file header or past the data counts as damage.
      if (pos < dataStart || pos > r.Size()) Corrupt();
      r.Seek(pos);
    };

    if (detectors > 0) seek(detectorPos);
    for (int i = 0; i < detectors; ++i) {
      const size_t at = r.Pos();
      const uint16_t length = r.U16();
      // After the 2-byte length field, the remaining length − 2 bytes of the record must be
      // present.
      if (length < DetectorRecordSize || !r.Has(length - 2u)) Corrupt();
      TDetector d;
      d.Algorithm = r.U8();
      const int32_t number = r.I32();
      const uint8_t code = r.U8();
      d.Weight = r.U8();
      const uint16_t commentLength = r.U16();
      if (d.Algorithm >= AdaptiveAlgorithmCount || DetectorRecordSize + commentLength > length) Corrupt();
      d.Comment = Cp1251ToUtf8(r.Raw(commentLength));
      // Undoes the writer's zero-based numbering; an out-of-range value leaves the detector
      // unnumbered (0).
      d.Number = number >= 0 && number < MaxDetectorNumber ? number + 1 : 0;
      if (code == Call1Code) {
        d.Target = TDetectorTarget::Call1();
      } else if (code == Call2Code) {
        d.Target = TDetectorTarget::Call2();
      } else if (code != NoTargetCode) {
        // A code above MaxPhaseNumber, or one naming no phase, gives an empty target, which is
        // reported through the warning below.
        d.Target = TDetectorTarget::Of(code <= TPhaseStg::MaxPhaseNumber ? phases.PhaseByNumber(code) : nullptr);
        if (d.Target.IsNone() && warnings)
          warnings->push_back(StrFormat("Датчик %d адаптивного управления: фаза %d не найдена, датчик оставлен без фазы.",
                                        d.Number, code));
      }
      adaptive.Append(std::move(d));
      // Seeking by the stored length skips any bytes that a longer record carries.
      r.Seek(at + length);
    }

    if (parameters > 0) seek(parameterPos);
    for (int i = 0; i < parameters; ++i) {
      const size_t at = r.Pos();
      const uint16_t length = r.U16();
      if (length < ParameterRecordSize || !r.Has(length - 2u)) Corrupt();
      const uint8_t algorithm = r.U8();
      const uint8_t value = r.U8();
      if (algorithm >= AdaptiveAlgorithmCount) Corrupt();
      adaptive.SetParameter(algorithm, value);
      r.Seek(at + length);
    }
  } catch (const EReadError&) {
    // A short read becomes the block's own error, raised only after the partly filled list is
    // cleared.
    adaptive.Clear();
    Corrupt();
  } catch (const EAdaptiveBlockError&) {
    // Clears before rethrowing so detectors read before the bad record are not kept.
    adaptive.Clear();
    throw;
  }
}

}  // namespace zrx
