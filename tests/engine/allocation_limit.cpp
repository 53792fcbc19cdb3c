// No engine test needs a single allocation anywhere near 256 MB. A request that big means some reader
// believed a damaged file (a picture header claiming 40000 × 40000 pixels, say); on a phone that is
// the end of the game, so here it fails at once instead of quietly taking gigabytes.
// Every form of new and delete is replaced together, so none is paired with another allocator's.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLimit = std::size_t{256} << 20;

void* allocate(std::size_t size) noexcept {
    if (size > kLimit) {
        std::fprintf(stderr, "allocation of %zu bytes refused by the test's limit\n", size);
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
