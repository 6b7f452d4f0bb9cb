// Paths as the invariants of the fuzz targets compare them, written apart from the program's
// own path routines so that a fault in those cannot hide itself.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/core/AsciiText.h"

// A path's elements, ASCII case and separators ("\" and "/") ignored, empty elements dropped.
inline std::vector<std::wstring> PathElements(std::wstring_view path)
{
    std::vector<std::wstring> elements;
    std::wstring e;
    for (wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            if (!e.empty()) elements.push_back(AsciiLower(e));
            e.clear();
        } else {
            e += c;
        }
    }
    if (!e.empty()) elements.push_back(AsciiLower(e));
    return elements;
}
