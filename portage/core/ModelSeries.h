#pragma once
// Which configuration models may be written into which device series, and the questions the
// programmer asks before a write it cannot vouch for.

#include <string>

namespace zrx {

// The configuration model of an image without the configuration signature.
constexpr int kUnsignedImageModel = -1;

// True when the pair is in the allow table.
bool ModelFitsSeries(int configModel, int deviceSeries);

// The series as the mismatch question names it ("ZRX-3Н", ...; "Unknown" outside the table).
std::string SeriesShortName(int series);
// The model as the mismatch question names it (model table, or "id=%d").
std::string ConfigModelName(int model);

// What to ask before writing; empty when the write may go ahead without a question.
// `seriesKnown` is false when no status could be read.
std::string WriteQuestion(bool seriesKnown, int deviceSeries, int configModel);

// Caption of the programmer's questions.
extern const char* const kQuestionCaption;  // "Programmator"

}  // namespace zrx
