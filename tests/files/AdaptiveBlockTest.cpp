// The adaptive-control block of the project file and the adaptive section of the image,
// each against bytes assembled by hand from the layout, and a table of damaged blocks.

#include "files/AdaptiveBlock.h"

#include <gtest/gtest.h>

#include <functional>

#include "files/AdaptiveImage.h"
#include "files/ImageBuilder.h"
#include "files/ProjectFile.h"
#include "model/Project.h"
#include "tests/files/ProjectFixtureWriter.h"

namespace zrx {
namespace {

using Bytes = std::vector<uint8_t>;

// Main phases 1 to 3 and two inner ТВП1 phases.
struct TDetectorProject {
  TProject project;
  TPhase* call1a = nullptr;
  TPhase* call1b = nullptr;

  // Two appends after construction leave main phases 1 to 3, as the struct comment says. The ТВП1
  // list is enabled and the call lists are refreshed before the two inner phases are added to it.
  // Those inner phases get numbers 1 and 2.
  TDetectorProject() {
    TPhaseStg& s = project.Phases();
    s.MainPhases().AppendPhase();
    s.MainPhases().AppendPhase();
    s.Call1Phases().SetCallEnabled(true);
    s.UpdateCallLists();
    call1a = s.Call1Phases().AddPhase(1);
    call1b = s.Call1Phases().AddPhase(2);
  }
  // Looks a phase up by its number and returns whatever PhaseByNumber gives. The byte tests use
  // this to resolve the phase a detector record names.
  TPhase* Phase(int n) const { return project.Phases().PhaseByNumber(n); }
  // Algorithm and weight are narrowed to one byte each by static_cast. Append then takes the
  // detector into the project's adaptive data, and the pointer it returns is passed back to the
  // test.
  TDetector* Add(int algorithm, int number, TDetectorTarget target, int weight, std::string comment = {}) {
    TDetector d;
    d.Algorithm = static_cast<uint8_t>(algorithm);
    d.Number = number;
    d.Target = target;
    d.Weight = static_cast<uint8_t>(weight);
    d.Comment = std::move(comment);
    return project.Adaptive().Append(std::move(d));
  }
};

// The head of kBlock stores file-absolute offsets. Its bytes 36 and 73 match the @36 and @73
// marks, so the block is only correct when it starts at this offset. For example, the record
// marked @36 sits at index 36 - 20 = 16 of kBlock.
constexpr size_t kBlockAt = 20;  // what lies before the block stands for the file header

// Gap search with cycle keeping: detector 7 on phase 2, "Вход"; call algorithm: detector 128
// on ТВП2, weight 0; phase recalculation: a detector without number or target, weight 55;
// the call delay is 9 s.
const Bytes kBlock = {
    16, 0, 0, 0, 0, 3, 0, 5, 36, 0, 0, 0, 73, 0, 0, 0,                  // head @20
    15, 0, 1, 6, 0, 0, 0, 2, 100, 4, 0, 0xC2, 0xF5, 0xEE, 0xE4,          // @36
    11, 0, 2, 127, 0, 0, 0, 32, 0, 0, 0,                                 // @51
    11, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 255, 55, 0, 0,                     // @62
    4, 0, 0, 4, 4, 0, 1, 4, 4, 0, 2, 9, 4, 0, 3, 4, 4, 0, 4, 0,          // @73
};

// Puts the same 0xAA prefix before the block that the writer tests fill by hand. Each comparison
// then covers the whole vector, so a stray write into the prefix would also show.
Bytes WithPrefix(const Bytes& block) {
  ByteWriter w;
  w.Fill(kBlockAt, 0xAA);
  w.Bytes(block);
  return w.Take();
}

// One detector is added per algorithm 1 to 3, in record order. SetParameter(2, 9) gives the 9 s
// call delay. The writer must emit absolute offsets 36 and 73 in the head because it starts after
// the 20 filler bytes.
TEST(AdaptiveBlock, WriterLaysOutTheBlockAsAssembledByHand) {
  TDetectorProject x;
  x.Add(1, 7, TDetectorTarget::Of(x.Phase(2)), 100, "Вход");
  x.Add(2, 128, TDetectorTarget::Call2(), 0);
  x.Add(3, 0, TDetectorTarget::None(), 55);
  x.project.Adaptive().SetParameter(2, 9);
  ByteWriter w;
  w.Fill(kBlockAt, 0xAA);
  WriteAdaptiveBlock(w, x.project.Adaptive());
  EXPECT_EQ(w.Data(), WithPrefix(kBlock));
}

// The check mark has no Windows-1251 code. Saving must throw EProjectSaveError rather than drop or
// replace the character.
TEST(AdaptiveBlock, ACommentOutsideWindows1251IsNotSaved) {
  TDetectorProject x;
  x.Add(0, 1, TDetectorTarget::None(), 100, "Въезд ✓");
  ByteWriter w;
  EXPECT_THROW(WriteAdaptiveBlock(w, x.project.Adaptive()), EProjectSaveError);
}

// kBlockAt is passed so the reader can resolve the absolute offsets in the head. Writing the read
// data back must reproduce the input byte for byte. This includes detector 2, whose weight 55 is
// kept although it has neither number nor target.
TEST(AdaptiveBlock, ReaderTakesBackTheHandAssembledBlock) {
  TDetectorProject x;
  const Bytes data = WithPrefix(kBlock);
  ByteReader r(data);
  r.Seek(kBlockAt);
  std::vector<std::string> warnings;
  ReadAdaptiveBlock(r, kBlockAt, x.project.Adaptive(), x.project.Phases(), &warnings);
  const TAdaptive& a = x.project.Adaptive();
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Detector(0)->Comment, "Вход");
  EXPECT_EQ(a.Detector(0)->Target.Phase, x.Phase(2));
  EXPECT_EQ(a.Detector(0)->Number, 7);
  EXPECT_EQ(a.Detector(1)->Target, TDetectorTarget::Call2());
  EXPECT_EQ(a.Detector(1)->Number, 128);
  EXPECT_EQ(a.Detector(1)->Weight, 0);
  EXPECT_EQ(a.Detector(2)->Number, 0);
  EXPECT_TRUE(a.Detector(2)->Target.IsNone());
  EXPECT_EQ(a.Detector(2)->Weight, 55);  // kept as read
  EXPECT_EQ(a.Parameter(2), 9);
  EXPECT_TRUE(warnings.empty());
  ByteWriter w;
  w.Fill(kBlockAt, 0xAA);
  WriteAdaptiveBlock(w, a);
  EXPECT_EQ(w.Data(), data);
}

// Index 36 - 20 + 7 = 23 is the phase-number byte of the first detector record. An unknown phase
// does not abort the read: the detector loses its target and exactly one warning names the phase.
TEST(AdaptiveBlock, PhaseNumberNamingNoPhaseLeavesTheDetectorWithoutTarget) {
  TDetectorProject x;
  Bytes block = kBlock;
  block[36 - kBlockAt + 7] = 9;  // no phase 9
  const Bytes data = WithPrefix(block);
  ByteReader r(data);
  r.Seek(kBlockAt);
  std::vector<std::string> warnings;
  ReadAdaptiveBlock(r, kBlockAt, x.project.Adaptive(), x.project.Phases(), &warnings);
  EXPECT_TRUE(x.project.Adaptive().Detector(0)->Target.IsNone());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("фаза 9"), std::string::npos);
}

// at() turns the absolute offsets of the layout into indexes of kBlock, e.g. at(25) = 5. Each
// damaged block must throw EAdaptiveBlockError carrying AdaptiveBlockCorruptText and must leave no
// detector behind, not even the records read before the damage.
TEST(AdaptiveBlock, DamagedBlocksFailCleanly) {
  const auto at = [](size_t absolute) { return absolute - kBlockAt; };
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"129 detectors", [&](Bytes& b) { b[at(25)] = 129; }},
      {"detector record of 10 bytes", [&](Bytes& b) { b[at(36)] = 10; }},
      {"record shorter than its comment", [&](Bytes& b) { b[at(36)] = 14; }},
      {"record length zero", [&](Bytes& b) { b[at(36)] = 0; }},
      {"comment past the data", [&](Bytes& b) { b[at(45)] = 0xFF; }},
      {"algorithm 7 of a detector", [&](Bytes& b) { b[at(38)] = 7; }},
      {"parameter record length zero", [&](Bytes& b) { b[at(73)] = 0; }},
      {"parameter for algorithm 5", [&](Bytes& b) { b[at(75)] = 5; }},
      {"detectors beyond the data", [&](Bytes& b) { b[at(28)] = 0xF0; }},
      {"detectors inside the file header", [&](Bytes& b) { b[at(28)] = 4; }},
      {"parameters beyond the data", [&](Bytes& b) { b[at(34)] = 1; }},
      {"cut inside the records", [&](Bytes& b) { b.resize(at(60)); }},
      {"cut inside the head", [&](Bytes& b) { b.resize(6); }},
  };
  // A fresh project per case keeps a detector left by one case from hiding another case's failure
  // to reject.
  for (const auto& c : cases) {
    TDetectorProject x;
    Bytes block = kBlock;
    c.damage(block);
    const Bytes data = WithPrefix(block);
    ByteReader r(data);
    r.Seek(kBlockAt);
    try {
      ReadAdaptiveBlock(r, kBlockAt, x.project.Adaptive(), x.project.Phases());
      ADD_FAILURE() << c.what << ": read without complaint";
    } catch (const EAdaptiveBlockError& e) {
      EXPECT_STREQ(e.what(), AdaptiveBlockCorruptText) << c.what;
    }
    EXPECT_EQ(x.project.Adaptive().Count(), 0) << c.what;
  }
}

// Bytes 368 to 370 of the project file hold the block's offset. Zero there means a project without
// adaptive data writes no block. The two detectors aim at ТВП1 phases and must be resolved again
// by phase number in the loaded project. Rebuilding the loaded project must give the identical
// file.
TEST(AdaptiveBlock, WrittenOnlyWithDataAndTakenBackThroughTheProjectFile) {
  TDetectorProject x;
  EXPECT_EQ(BuildProjectFile(x.project)[368], 0);  // no block for a project without adaptive data
  x.project.Adaptive().SetParameter(0, 6);
  x.Add(2, 3, TDetectorTarget::Of(x.call1a), 100, "ТВП \"север\"");
  x.Add(2, 1, TDetectorTarget::Of(x.call1b), 100);
  const Bytes file = BuildProjectFile(x.project);
  TProject q;
  ASSERT_EQ(LoadProject(q, file, {}), "");
  ASSERT_EQ(q.Adaptive().Count(), 2);
  EXPECT_EQ(q.Adaptive().Parameter(0), 6);
  EXPECT_EQ(q.Adaptive().Detector(0)->Comment, "ТВП \"север\"");
  EXPECT_EQ(q.Adaptive().Detector(0)->Target.Phase, q.Phases().PhaseByNumber(x.call1a->Number()));
  EXPECT_EQ(BuildProjectFile(q), file);

  // A damaged record inside a whole file gives the corrupt-file text.
  Bytes bad(file.begin(), file.end() - 2);
  // The block offset is read as three little-endian bytes. block + 16 is the first detector
  // record's length byte, as at index 16 of kBlock, and a length of 3 is too short for any record.
  // The two bytes dropped before are rebuilt by WithCrc, so the load reaches the block and fails
  // there.
  const size_t block = bad[368] | bad[369] << 8 | bad[370] << 16;
  bad[block + 16] = 3;
  TProject r;
  EXPECT_EQ(LoadProject(r, fixture::WithCrc(bad), {}), AdaptiveBlockCorruptText);
  EXPECT_EQ(r.Adaptive().Count(), 0);
}

// --- The image section ---

// Gap search: detector 2 on phase 1, detectors 3 and 1 on phase 2; the call algorithm (delay
// 7 s): detector 5 on one ТВП1 phase (100 %) and detector 4 on another (0 %), merged into one
// entry of code 253; phase shortening: one detector without target, so no table.
const Bytes kSection = {
    13, 'R', 'C', 'D', '2', 1, 0, 0, 2, 51, 0, 0x4E, 0x01,  // head @38, tables from @51
    10, 1, 0, 4, 1, 68, 0, 2, 71, 0,                         // gap search @51
    7, 3, 0, 7, 253, 76, 0,                                  // call algorithm @61
    1, 1, 100,                                               // @68
    2, 0, 100, 2, 100,                                       // @71
    2, 3, 0, 4, 100,                                         // @76
};

// Detectors are added out of order on purpose: the section groups them by phase and merges the two
// call targets into one code-253 entry. The 38 filler bytes make the absolute offsets 51, 68, 71
// and 76 in kSection come out right. Size() must agree with what Write emits.
TEST(AdaptiveSection, LaidOutAsAssembledByHand) {
  TDetectorProject x;
  x.Add(0, 3, TDetectorTarget::Of(x.Phase(2)), 100);
  x.Add(0, 2, TDetectorTarget::Of(x.Phase(1)), 100);
  x.Add(0, 1, TDetectorTarget::Of(x.Phase(2)), 100);
  x.Add(2, 5, TDetectorTarget::Of(x.call1a), 100);
  x.Add(2, 4, TDetectorTarget::Of(x.call1b), 0);
  x.Add(4, 6, TDetectorTarget::None(), 100);
  x.project.Adaptive().SetParameter(2, 7);
  const auto section = BuildAdaptiveSection(x.project);
  ByteWriter image;
  image.Fill(38);
  section->Write(image);
  EXPECT_EQ(Bytes(image.Data().begin() + 38, image.Data().end()), kSection);
  EXPECT_EQ(section->Size(), kSection.size());
}

// Each case holds one call-algorithm detector. An inner ТВП1 phase gets the same code as Call1
// itself, and a main phase keeps its own number, 3 here.
TEST(AdaptiveSection, CallTargetsAndTheirCodes) {
  const struct {
    TDetectorTarget (*target)(TDetectorProject&);
    uint8_t code;
  } cases[] = {
      {[](TDetectorProject&) { return TDetectorTarget::Call1(); }, AdaptiveCall1Code},
      {[](TDetectorProject&) { return TDetectorTarget::Call2(); }, AdaptiveCall2Code},
      {[](TDetectorProject& x) { return TDetectorTarget::Of(x.call1b); }, AdaptiveCall1Code},
      {[](TDetectorProject& x) { return TDetectorTarget::Of(x.Phase(3)); }, 3},
  };
  for (const auto& c : cases) {
    TDetectorProject x;
    x.Add(2, 1, c.target(x), 100);
    const auto section = BuildAdaptiveSection(x.project);
    ASSERT_EQ(section->Tables().size(), 1u);
    EXPECT_EQ(section->Tables()[0].Targets.at(0).Code, c.code);
  }
}

// Three distinct phase targets for the call algorithm are refused with a message naming the item.
// A detector aimed at a phase with number 0 is refused as well, whereas the block reader accepts
// number 0 when there is no target.
TEST(AdaptiveSection, RefusesBrokenLimitsAndAimedDetectorsWithoutNumber) {
  TDetectorProject x;
  x.Add(2, 1, TDetectorTarget::Of(x.Phase(1)), 100);
  x.Add(2, 2, TDetectorTarget::Of(x.Phase(2)), 100);
  x.Add(2, 3, TDetectorTarget::Of(x.Phase(3)), 100);  // a third phase, as only a file can hold
  try {
    BuildAdaptiveSection(x.project);
    ADD_FAILURE() << "three phases for the call algorithm were accepted";
  } catch (const EImageBuildError& e) {
    EXPECT_NE(std::string(e.what()).find("Вызов ТВП или фазы"), std::string::npos) << e.what();
  }
  TDetectorProject y;
  y.Add(0, 0, TDetectorTarget::Of(y.Phase(1)), 100);
  EXPECT_THROW(BuildAdaptiveSection(y.project), EImageBuildError);
}

}  // namespace
}  // namespace zrx
