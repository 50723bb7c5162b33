// Preloaded into a program under measurement: counts its heap allocations in
// a shared file named by BB_ALLOC_COUNTER, which the benchmark reads at any
// moment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
// These are glibc's own entry points to its allocator. Calling them directly spares the wrappers a
// dlsym lookup, which can itself allocate and so come back into malloc.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

// Null until the file is mapped, and for good if the variable is unset or a step fails;
// allocations then go through uncounted.
uint64_t* counter;

__attribute__((constructor)) void open_counter()
{
    const char* name = getenv("BB_ALLOC_COUNTER");
    if (!name) return;
    int fd = open(name, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return;
    // A new file grows to eight zero bytes, so the count starts at 0; an existing count of that
    // size is kept and added to. Without the length, touching the mapping would raise SIGBUS.
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void* p = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) counter = static_cast<uint64_t*>(p);
    }
    // The mapping outlives the descriptor.
    close(fd);
}

void count()
{
    // Atomic, because threads, and processes sharing the file, may add at once. Relaxed order is
    // enough for a lone total.
    if (counter) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}

} // namespace

extern "C" {
void* malloc(size_t n)
{
    count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    count();
    return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n)
{
    count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n)
{
    count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    count();
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12;
}
}
