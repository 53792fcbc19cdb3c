// No engine test needs a single allocation anywhere near 256 MB. A request that big means some reader
// believed a damaged file (a picture header claiming 40000 × 40000 pixels, say); on a phone that is
// the end of the game, so here it fails at once instead of quietly taking gigabytes.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kLimit = std::size_t{256} << 20;
}  // namespace

void* operator new(std::size_t size) {
    if (size > kLimit) {
        std::fprintf(stderr, "allocation of %zu bytes refused by the test's limit\n", size);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
