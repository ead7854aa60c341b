// WideToAnsi when the system's conversion fails: in its size pass nothing is taken, after it the block it
// took goes back; either way the system's error goes on.
// Natively the program stands in front of the compatibility layer's conversion and task allocator, which
// it can make fail and whose blocks it counts; the system's own cannot be replaced that way.
#include <gtest/gtest.h>

#include "compat/Win32Api.h"
#include "dsc/NarrowText.h"
#include "dsc/osdep/OSException.h"
#include "dsc/osdep/WideToAnsi.h"

#if !defined(_WIN32)
#include <dlfcn.h>

#include <cstdlib>

namespace {

// Each flag makes one call fail and is cleared by that call. Being per thread, it leaves
// conversions on other threads alone.
thread_local bool failTheNextConversionPass = false;
thread_local bool failTheNextSizePass = false;
// Blocks taken minus blocks freed on this thread. The tests compare it with an earlier reading,
// since other blocks may be alive.
thread_local long blocksOut = 0;

// RTLD_NEXT finds the next definition of the name after this program's own, which is the real
// function. A plain call by name would come straight back to the replacement. A missing symbol
// aborts here rather than at a call through a null pointer.
template <typename T>
T Behind(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) std::abort();
    return reinterpret_cast<T>(symbol);
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideCount, LPSTR narrow,
                                   int narrowSize, LPCCH defaultChar, LPBOOL usedDefaultChar) {
    using tConvert = int (*)(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL);
    static const auto convert = Behind<tConvert>("WideCharToMultiByte");
    // The size argument tells the passes apart: 0 is the size pass, anything else the conversion
    // pass.
    if (failTheNextConversionPass && narrowSize != 0) {
        failTheNextConversionPass = false;
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (failTheNextSizePass && narrowSize == 0) {
        failTheNextSizePass = false;
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return convert(codePage, flags, wide, wideCount, narrow, narrowSize, defaultChar, usedDefaultChar);
}

extern "C" LPVOID CoTaskMemAlloc(SIZE_T size) {
    static const auto allocate = Behind<LPVOID (*)(SIZE_T)>("CoTaskMemAlloc");
    LPVOID block = allocate(size);
    if (block != nullptr) ++blocksOut;
    return block;
}

extern "C" LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) {
    static const auto reallocate = Behind<LPVOID (*)(LPVOID, SIZE_T)>("CoTaskMemRealloc");
    LPVOID moved = reallocate(block, size);
    // Only a resize that starts from null takes a new block. Moving or growing one leaves the
    // count as it is.
    if (block == nullptr && moved != nullptr) ++blocksOut;
    return moved;
}

extern "C" void CoTaskMemFree(LPVOID block) {
    static const auto release = Behind<void (*)(LPVOID)>("CoTaskMemFree");
    if (block != nullptr) --blocksOut;
    release(block);
}
#endif

TEST(WideToAnsi, AFailedConversionPassReturnsItsBlock) {
#if defined(_WIN32)
    GTEST_SKIP() << "the system's conversion cannot be made to fail here";
#else
    // This first conversion must succeed and raise the count by one. It proves that the counter
    // sees WideToAnsi's blocks, without which the check after the failure would prove nothing.
    const long before = blocksOut;
    {
        const qo::dsc::NarrowText text = qo::dsc::osdep::WideToAnsi(u"rack0/in0", 9, "");
        EXPECT_EQ(blocksOut, before + 1) << "a text holds one block";
    }
    ASSERT_EQ(blocksOut, before);

    failTheNextConversionPass = true;
    try {
        qo::dsc::osdep::WideToAnsi(u"rack0/in0", 9, "");
        ADD_FAILURE() << "a failed conversion pass must throw";
    } catch (const qo::dsc::osdep::WinError& error) {
        EXPECT_EQ(error.GetNativeError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // A flag still set means the replacement was never reached, and it would then fail some later
    // conversion on this thread.
    EXPECT_FALSE(failTheNextConversionPass) << "the conversion pass was never made";
    EXPECT_EQ(blocksOut, before) << "the block of the failed conversion was kept";
#endif
}

TEST(WideToAnsi, AFailedSizePassTakesNoBlockAndPassesTheErrorOn) {
#if defined(_WIN32)
    GTEST_SKIP() << "the system's conversion cannot be made to fail here";
#else
    const long before = blocksOut;
    // This failure sets a different error from the conversion pass's, so the number caught below
    // shows which of the two was passed on.
    failTheNextSizePass = true;
    try {
        qo::dsc::osdep::WideToAnsi(u"rack0/in0", 9, "");
        ADD_FAILURE() << "a failed size pass must throw";
    } catch (const qo::dsc::osdep::WinError& error) {
        EXPECT_EQ(error.GetNativeError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }
    EXPECT_FALSE(failTheNextSizePass) << "the size pass was never made";
    EXPECT_EQ(blocksOut, before) << "a block was taken, or kept, for a text whose size is unknown";
#endif
}
