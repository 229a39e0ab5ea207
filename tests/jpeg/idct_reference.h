// The inverse transforms of the generic kernel table written out step by step from their integer
// arithmetic, apart from the kernels and their 32-bit rewrites: each step is computed wide and
// checked against the 32 bits that arithmetic is defined in, so that a block on which it would
// leave them (crafted coefficients only) is told apart rather than compared.
#pragma once
#include <cstdint>
#include <random>

namespace idct_reference {

// Each transforms the block in place as the kernel of the same name does, every one of the 64
// values included (what the column passes leave beside the output, the values they do not read),
// and returns false when a step left 32 bits: the kernel's result is then not held to it.
bool fast_8x8(int16_t* b);
bool fast_4x4(int16_t* b);
bool fast_2x2(int16_t* b);
bool fast_1x1(int16_t* b);
bool accurate_8x8(int16_t* b);
bool accurate_4x4(int16_t* b);
bool accurate_2x2(int16_t* b);
bool accurate_1x1(int16_t* b);

// The plain dequantiser: each coefficient times its table entry, the low 16 bits kept.
void dequantize_plain(int16_t* b, const int16_t* q);

// The magnitudes blocks are drawn to: a few units; those of pictures' coefficients, dequantised
// (the fast family's are scaled by up to 4); beyond them, out to the whole 16-bit range of
// crafted streams.
inline constexpr int kMagnitudes[] = {16, 1024, 4096, 32767};

// A block of coefficients as a decoder meets them: values up to the magnitude, only in the
// top-left k x k corner (k = 1 is the DC alone, k = 2 and 4 what the reduced transforms read), each
// present or left zero by chance, so that whole rows and columns are zero as often as not.
void random_block(std::mt19937& rng, int magnitude, int16_t* b);

}  // namespace idct_reference
