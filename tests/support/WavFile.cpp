#include "support/WavFile.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace housie::testing {
namespace {

constexpr std::uint32_t kRate = 22050;

std::uint32_t Frames(double seconds) {
    return static_cast<std::uint32_t>(kRate * seconds);
}

std::string Wav(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size()) * 2;
    std::string out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    auto put16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (const std::int16_t sample : samples) {
        put16(static_cast<std::uint16_t>(sample));
    }
    return out;
}

}  // namespace

std::string ToneWav(double seconds) {
    std::vector<std::int16_t> samples(Frames(seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
    }
    return Wav(samples);
}

std::string SilentWav(double seconds) {
    return Wav(std::vector<std::int16_t>(Frames(seconds), 0));
}

}  // namespace housie::testing
