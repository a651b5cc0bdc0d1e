#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <cstddef>

// Readouts and meter texts are formatted on every pass or paint. The framework's decimal text
// goes through a stream each time; `std::to_chars` writes the same fixed decimals (both round
// the exact binary value) without one and, unlike the C formatter, whatever locale a host has
// set: a decimal point never becomes a comma.
namespace numbertext
{
// Writes `prefix`, `x` with `decimals` fixed decimals and `suffix` into `text` and ends it
// with a terminator; returns the terminator's position. A number too long for `size` is
// written as the framework writes it, cut to fit. Any float's digits fit in 64 characters.
inline char* writeFixed (char* text, std::size_t size, const char* prefix, double x, int decimals,
                         const char* suffix) noexcept
{
    char* const last = text + size - 1;
    char* p = text;

    auto append = [&p, last] (const char* s)
    {
        while (*s != 0 && p < last)
            *p++ = *s++;
    };

    append (prefix);
    const auto written = std::to_chars (p, last, x, std::chars_format::fixed, decimals);

    if (written.ec == std::errc())
        p = written.ptr;
    else
        append (juce::String (x, decimals).toRawUTF8());

    append (suffix);
    *p = 0;
    return p;
}

// The same as one string.
inline juce::String fixed (double x, int decimals, const char* suffix = "", const char* prefix = "")
{
    char text[400];
    const auto* end = writeFixed (text, sizeof (text), prefix, x, decimals, suffix);
    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (end));
}
} // namespace numbertext
