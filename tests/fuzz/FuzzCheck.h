#pragma once

#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

// A property every input must keep. A violation aborts, which libFuzzer reports as a
// crash and keeps the input that caused it.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : varnel::fuzz::violated(#condition, __FILE__, __LINE__))

namespace varnel::fuzz {

[[noreturn]] inline void violated(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "property violated: %s at %s:%d\n", condition, file, line);
    std::abort();
}

// A text assembled from `pieces`: each input byte picks one. Pieces close to what notes
// hold reach the rules far sooner than random code units would.
inline QString piecesText(FuzzedDataProvider &input, const QList<QString> &pieces, size_t maxPieces)
{
    QString text;
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, maxPieces);
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i)
        text += pieces[input.ConsumeIntegralInRange<qsizetype>(0, pieces.size() - 1)];
    return text;
}

} // namespace varnel::fuzz
