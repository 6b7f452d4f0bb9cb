// Support of the fuzz targets: reading a fuzz input as a stream of small fields (a field past
// the end reads as zero), the writer that builds seed inputs in the same layout, the check that
// stops a run on a broken invariant, and the registry of seed writers.
//
// Each target file defines its input layout once: FUZZ_TARGET reads it and FUZZ_SEEDS writes
// the seed corpus with the program's own writers. The fuzz program is built from the first,
// the seed program (fuzz_seeds) from the second.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

class TFuzzReader {
public:
    TFuzzReader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

    bool Empty() const { return n_ == 0; }
    std::size_t Left() const { return n_; }

    std::uint8_t Byte()
    {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::uint32_t U32() { return U16() | static_cast<std::uint32_t>(U16()) << 16; }
    std::uint64_t U64() { return U32() | static_cast<std::uint64_t>(U32()) << 32; }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    bool Bool() { return (Byte() & 1) != 0; }

    // A length byte and that many bytes (fewer at the end of the input).
    std::string Bytes()
    {
        const std::size_t len = Byte();
        return Take(len);
    }
    // A length byte and that many UTF-16 code units (what a Windows wchar_t holds).
    std::wstring Text()
    {
        const std::size_t len = Byte();
        return Units(len);
    }
    // Every byte left.
    std::string Rest() { return Take(n_); }
    // Every code unit left.
    std::wstring RestText() { return Units(n_ / 2 + n_ % 2); }

private:
    std::string Take(std::size_t len)
    {
        len = len < n_ ? len : n_;
        std::string s(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        n_ -= len;
        return s;
    }
    std::wstring Units(std::size_t len)
    {
        std::wstring s;
        for (std::size_t i = 0; i < len && n_ > 0; ++i) s.push_back(static_cast<wchar_t>(U16()));
        return s;
    }

    const std::uint8_t* p_;
    std::size_t n_;
};

class TFuzzWriter {
public:
    std::vector<std::uint8_t> Out;

    TFuzzWriter& Byte(std::uint8_t v)
    {
        Out.push_back(v);
        return *this;
    }
    TFuzzWriter& U16(std::uint16_t v) { return Byte(static_cast<std::uint8_t>(v)).Byte(static_cast<std::uint8_t>(v >> 8)); }
    TFuzzWriter& U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16)); }
    TFuzzWriter& U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32)); }
    TFuzzWriter& I64(std::int64_t v) { return U64(static_cast<std::uint64_t>(v)); }
    TFuzzWriter& Bool(bool v) { return Byte(v ? 1 : 0); }
    TFuzzWriter& Bytes(std::string_view s)
    {
        const std::size_t len = s.size() < 255 ? s.size() : 255;
        Byte(static_cast<std::uint8_t>(len));
        Out.insert(Out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
        return *this;
    }
    TFuzzWriter& Text(std::wstring_view s)
    {
        const std::size_t len = s.size() < 255 ? s.size() : 255;
        Byte(static_cast<std::uint8_t>(len));
        for (std::size_t i = 0; i < len; ++i) U16(static_cast<std::uint16_t>(s[i]));
        return *this;
    }
    TFuzzWriter& Rest(std::string_view s)
    {
        Out.insert(Out.end(), s.begin(), s.end());
        return *this;
    }
    TFuzzWriter& RestText(std::wstring_view s)
    {
        for (wchar_t ch : s) U16(static_cast<std::uint16_t>(ch));
        return *this;
    }
};

// The seed inputs of one target.
class TSeedSink {
public:
    std::vector<std::vector<std::uint8_t>> Inputs;
    void Add(const TFuzzWriter& w) { Inputs.push_back(w.Out); }
    void Add(std::string_view bytes) { Inputs.emplace_back(bytes.begin(), bytes.end()); }
};

using TSeedFunction = void (*)(TSeedSink&);

inline std::vector<std::pair<const char*, TSeedFunction>>& SeedRegistry()
{
    static std::vector<std::pair<const char*, TSeedFunction>> registry;
    return registry;
}

struct TSeedRegistration {
    TSeedRegistration(const char* target, TSeedFunction f) { SeedRegistry().emplace_back(target, f); }
};

// FUZZ_NAME is set per file by the build: the file name without "_fuzz.cpp".
#ifdef TAMREL_FUZZ_SEEDS_ONLY
#define FUZZ_TARGET [[maybe_unused]] static int FuzzOne(const std::uint8_t* Data, std::size_t Size)
#define FUZZ_SEEDS                                                   \
    static void FuzzSeeds(TSeedSink& Seeds);                         \
    static const TSeedRegistration fuzzSeedRegistration(FUZZ_NAME, FuzzSeeds); \
    static void FuzzSeeds(TSeedSink& Seeds)
#else
#define FUZZ_TARGET extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
#define FUZZ_SEEDS [[maybe_unused]] static void FuzzSeeds(TSeedSink& Seeds)
#endif
