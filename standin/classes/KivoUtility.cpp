// The host's file paths and the text handles of its graphical language.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "host/CKivoUtility.h"

namespace {

std::string& KivoRoot() {
    static std::string root = "C:/QoKivo";
    return root;
}

// Bytes of a text block holding count characters (never less than the structure itself).
std::size_t TextBlockSize(std::size_t count) {
    const std::size_t size = offsetof(LStr, str) + count;
    return size < sizeof(LStr) ? sizeof(LStr) : size;
}

// An array's block holds its element handles' master pointers after its elements: an element handle is a
// handle like any other (its text block is resized and released through it), and costs no block of its
// own. The handles live as long as the array.
std::size_t ArrayBlockSize(std::size_t count) {
    const std::size_t size = offsetof(LStrArray, elt) + count * (sizeof(LStr**) + sizeof(LStr*));
    return size < sizeof(LStrArray) ? sizeof(LStrArray) : size;
}

LStr** HandleSlots(LStrArray* block, std::size_t count) { return reinterpret_cast<LStr**>(block->elt + count); }

void FreeArrayBlock(LStrArray* block) {
    if (block == nullptr) return;
    for (int32_t i = 0; i < block->dimSize; ++i) std::free(*block->elt[i]);
    std::free(block);
}

}  // namespace

std::string CKivoUtility::FullKivoFilePathname(const std::string& relative, eKivoFilePaths) {
    // The stand-in keeps its property-page libraries in the root directory itself.
    const std::string& root = KivoRoot();
    std::string path;
    path.reserve(root.size() + 1 + relative.size());
    path += root;
    path += '/';
    path += relative;
    return path;
}

void CKivoUtility::SetKivoRootDirectory(const std::string& root) { KivoRoot() = root; }

bool CKivoUtility::StringToVexa(const std::string& text, LStr** handle) {
    if (handle == nullptr) return false;
    if (text.size() > static_cast<std::size_t>(INT32_MAX - sizeof(LStr))) return false;
    // A new element handle has no block yet: it takes one of its own rather than going through realloc.
    const std::size_t size = TextBlockSize(text.size());
    void* block = *handle == nullptr ? std::malloc(size) : std::realloc(*handle, size);
    if (block == nullptr) return false;  // realloc left the old block, and the handle, as they were
    *handle = static_cast<LStr*>(block);
    (*handle)->cnt = static_cast<int32_t>(text.size());
    if (!text.empty()) std::memcpy((*handle)->str, text.data(), text.size());
    return true;
}

bool CKivoUtility::StringToVexa(const std::vector<std::string>& texts, LStrArray** handle) {
    if (handle == nullptr) return false;
    if (texts.size() > static_cast<std::size_t>(INT32_MAX / (sizeof(LStr**) + sizeof(LStr*)) - 1)) return false;
    // The new list is built whole before the old one is let go, so running out of memory leaves the
    // handle as the caller passed it.
    auto* block = static_cast<LStrArray*>(std::malloc(ArrayBlockSize(texts.size())));
    if (block == nullptr) return false;
    block->dimSize = 0;
    LStr** slots = HandleSlots(block, texts.size());
    for (const std::string& text : texts) {
        LStr** element = slots + block->dimSize;
        *element = nullptr;
        if (!StringToVexa(text, element)) {
            FreeArrayBlock(block);
            return false;
        }
        block->elt[block->dimSize++] = element;
    }
    FreeArrayBlock(*handle);
    *handle = block;
    return true;
}

std::string CKivoUtility::VexaToString(LStr* const* handle) { return std::string(VexaText(handle)); }

std::vector<std::string> CKivoUtility::VexaToStrings(LStrArray* const* handle) {
    std::vector<std::string> texts;
    const int32_t count = VexaCount(handle);
    texts.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) texts.emplace_back(VexaText(handle, i));
    return texts;
}

std::string_view CKivoUtility::VexaText(LStr* const* handle) {
    if (handle == nullptr || *handle == nullptr || (*handle)->cnt <= 0) return std::string_view();
    return std::string_view((*handle)->str, static_cast<std::size_t>((*handle)->cnt));
}

int32_t CKivoUtility::VexaCount(LStrArray* const* handle) {
    if (handle == nullptr || *handle == nullptr || (*handle)->dimSize < 0) return 0;
    return (*handle)->dimSize;
}

std::string_view CKivoUtility::VexaText(LStrArray* const* handle, int32_t index) {
    return VexaText((*handle)->elt[index]);
}

void CKivoUtility::DisposeVexa(LStr** handle) {
    if (handle == nullptr) return;
    std::free(*handle);
    *handle = nullptr;
}

void CKivoUtility::DisposeVexa(LStrArray** handle) {
    if (handle == nullptr) return;
    FreeArrayBlock(*handle);
    *handle = nullptr;
}
